// A Wayland window of a made-up program for the focus tests: an xdg
// toplevel with the application id given, drawn once in one colour. Prints
// "mapped" once its first picture is committed; ends when the compositor
// closes it or the connection goes.
//   tx_test_wayland_window APP_ID
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

// Side in pixels of the square buffer; sizes suggested by the compositor's configure are ignored.
constexpr int kSize = 64;

// State shared by all listeners through their data pointer; clearing open on close ends the loop
// in main.
struct Window {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    bool open = true;
};

// Makes a 64 by 64 XRGB8888 buffer with a 256-byte stride, 16384 bytes in all, backed by an
// anonymous memfd; every byte set to 0x80 gives an even grey. Returns null when the file cannot be
// made or mapped.
wl_buffer* makeBuffer(wl_shm* shm) {
    const int stride = kSize * 4;
    const int bytes = stride * kSize;
    const int fd = memfd_create("tx-test-window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) != 0) {
        return nullptr;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::memset(pixels, 0x80, bytes);
    // The mapping is needed only for filling; the compositor reads the pixels through the shared
    // fd.
    munmap(pixels, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, kSize, kSize, stride, WL_SHM_FORMAT_XRGB8888);
    // Destroying the pool and closing the fd leave the buffer usable, since the fd was passed
    // along with the pool request.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// Binds the compositor at version 4 and shm and the shell at version 1, ignoring every other
// global.
void onGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t) {
    auto* w = static_cast<Window*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        w->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, id, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        w->shm = static_cast<wl_shm*>(wl_registry_bind(registry, id, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        w->shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, id, &xdg_wm_base_interface, 1));
    }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {onGlobal, onGlobalRemove};

// Answering each ping keeps the compositor from treating the window as unresponsive.
void onPing(void*, xdg_wm_base* shell, uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShell = {onPing};

// xdg-shell requires each configure to be acked before the next commit; the first configure also
// attaches the buffer and prints mapped, later ones only commit the ack.
void onSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* w = static_cast<Window*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (!w->buffer) {
        w->buffer = makeBuffer(w->shm);
        wl_surface_attach(w->surface, w->buffer, 0, 0);
        wl_surface_damage(w->surface, 0, 0, kSize, kSize);
        wl_surface_commit(w->surface);
        std::puts("mapped");
        std::fflush(stdout);
    } else {
        wl_surface_commit(w->surface);
    }
}
const xdg_surface_listener kSurface = {onSurfaceConfigure};

void onToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void onToplevelClose(void* data, xdg_toplevel*) {
    static_cast<Window*>(data)->open = false;
}
// Bound at version 1: the later events never come.
const xdg_toplevel_listener kToplevel = {onToplevelConfigure, onToplevelClose, nullptr, nullptr};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tx_test_wayland_window APP_ID\n", stderr);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("no Wayland compositor\n", stderr);
        return 1;
    }
    Window w;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &w);
    // One roundtrip delivers the registry's globals, so the three binds are done before the check.
    wl_display_roundtrip(display);
    if (!w.compositor || !w.shm || !w.shell) {
        std::fputs("the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n", stderr);
        return 1;
    }
    // onPing needs no window state, hence no data pointer.
    xdg_wm_base_add_listener(w.shell, &kShell, nullptr);
    w.surface = wl_compositor_create_surface(w.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(w.shell, w.surface);
    xdg_surface_add_listener(surface, &kSurface, &w);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &w);
    xdg_toplevel_set_app_id(toplevel, argv[1]);
    xdg_toplevel_set_title(toplevel, argv[1]);
    // This first commit carries no buffer; it asks the compositor for the initial configure, which
    // then maps the window.
    wl_surface_commit(w.surface);
    // Dispatch returns -1 when the connection fails, ending the loop just as a close does.
    while (w.open && wl_display_dispatch(display) != -1) {
    }
    wl_display_disconnect(display);
    return 0;
}
