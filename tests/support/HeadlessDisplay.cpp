/*
 * Loads Xlib at run time with dlopen, turns on its thread support and installs an error handler
 * that returns 0 for every X error. It then opens a display and interns a fixed list of
 * window-manager atoms on it. A missing library, symbol or display makes it return quietly,
 * keeping whatever steps already ran.
 */
#include "HeadlessDisplay.h"

#include <dlfcn.h>
#include <initializer_list>

namespace testsupport
{
void prepareHeadlessDisplay()
{
    // Static, so the library is loaded on the first call only and stays loaded.
    static void* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (xlib == nullptr)
        return;

    using InitThreads = int (*)();
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    if (auto initThreads = reinterpret_cast<InitThreads> (dlsym (xlib, "XInitThreads")))
        initThreads();
    if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler")))
        setErrorHandler ([] (void*, void*) { return 0; });

    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (xlib, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return;

    // Kept open for the life of the process, so the server keeps the atoms.
    static void* display = openDisplay (nullptr);
    if (display == nullptr)
        return;

    // A last argument of 0 makes the server create any of these atoms that does not exist yet.
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                              "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS",
                              "_NET_WM_ALLOWED_ACTIONS" })
        internAtom (display, name, 0);
}
} // namespace testsupport
