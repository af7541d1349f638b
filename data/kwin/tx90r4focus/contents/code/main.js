// Tells the TX90R4 service (calvane) which window has the focus: its
// resource class and name, desktop file name and process id, on each
// activation. The call waits for no answer: while the service is not
// running it goes nowhere.

const SERVICE = "org.example.tx90r4.Focus";
const PATH = "/org/example/tx90r4/Focus";
const INTERFACE = "org.example.tx90r4.Focus";
const METHOD = "WindowActivated";

// Plasma 5 gives the resource names as byte arrays, Plasma 6 as strings.
function text(value) {
    if (value === undefined || value === null) {
        return "";
    }
    if (typeof value === "string") {
        return value;
    }
    if (value instanceof ArrayBuffer) {
        return String.fromCharCode.apply(null, new Uint8Array(value));
    }
    return String(value);
}

function report(window) {
    if (!window) {
        callDBus(SERVICE, PATH, INTERFACE, METHOD, "", "", "", 0);
        return;
    }
    const pid = Number(window.pid);
    callDBus(SERVICE, PATH, INTERFACE, METHOD, text(window.resourceClass),
             text(window.resourceName), text(window.desktopFileName),
             Number.isInteger(pid) ? pid : 0);
}

// Plasma 6 names it windowActivated, Plasma 5 clientActivated.
const activated = workspace.windowActivated || workspace.clientActivated;
activated.connect(report);
report(workspace.activeWindow || workspace.activeClient);
