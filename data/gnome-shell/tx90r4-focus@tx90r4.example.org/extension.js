/* exported init */
// Tells the TX90R4 service (calvane) which window has the focus: its class
// and instance, application id and process id, when the focus moves and
// when the service appears on the bus. The call waits for no answer.
'use strict';

const {Gio, GLib, Shell} = imports.gi;

const SERVICE = 'org.example.tx90r4.Focus';
const PATH = '/org/example/tx90r4/Focus';
const INTERFACE = 'org.example.tx90r4.Focus';
const METHOD = 'WindowActivated';

// The desktop file's id without ".desktop" (org.gimp.GIMP), else the id the
// program gives itself.
function appIdOf(window) {
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    const id = app ? app.get_id() : null;
    if (id && !id.startsWith('window:')) {
        return id.endsWith('.desktop') ? id.slice(0, -'.desktop'.length) : id;
    }
    return window.get_gtk_application_id() || window.get_sandboxed_app_id() || '';
}

class FocusReporter {
    enable() {
        this._focusId = global.display.connect('notify::focus-window', () => this._report());
        this._watchId = Gio.bus_watch_name(Gio.BusType.SESSION, SERVICE,
            Gio.BusNameWatcherFlags.NONE, () => this._report(), null);
    }

    disable() {
        global.display.disconnect(this._focusId);
        Gio.bus_unwatch_name(this._watchId);
        this._focusId = 0;
        this._watchId = 0;
    }

    _report() {
        const window = global.display.focus_window;
        const names = window
            ? [window.get_wm_class() || '', window.get_wm_class_instance() || '',
                appIdOf(window), Math.max(window.get_pid(), 0)]
            : ['', '', '', 0];
        Gio.DBus.session.call(SERVICE, PATH, INTERFACE, METHOD,
            new GLib.Variant('(sssi)', names), null, Gio.DBusCallFlags.NO_AUTO_START, -1,
            null, null);
    }
}

function init() {
    return new FocusReporter();
}
