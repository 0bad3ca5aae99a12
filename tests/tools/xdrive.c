/* Drives a program's window on an X display the way a user would, for the
 * end-to-end tests: find it by its title, read the title, click into it with
 * real input events (XTEST), and close it as a window manager's close box does
 * (WM_DELETE_WINDOW). Works without a window manager, as under Xvfb.
 *
 *   xdrive wait-title PREFIX TIMEOUT_MS [PID]   prints the window id (of that
 *                                         process only, when PID is given)
 *   xdrive wait-exact TITLE TIMEOUT_MS [PID]    the same for a whole title
 *   xdrive title WINDOW                   prints the title
 *   xdrive click WINDOW X Y [BUTTON]      click at X, Y inside the window
 *                                         (button 1, the left one, unless given)
 *   xdrive close WINDOW
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char* windowTitle(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after,
                           &data) == Success &&
        data != NULL && n > 0)
        return (char*)data;
    if (data) XFree(data);
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) return name;
    return NULL;
}

static long windowPid(Display* d, Window w) {
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success &&
        data != NULL && n == 1)
        pid = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return pid;
}

static int exactTitle = 0; /* wait-exact: the whole title must match */

static int viewable(Display* d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

/* Only windows on the screen count: a toolkit keeps hidden ones of the same
 * name (a group leader, a closed dialog). */
static Window findByPrefix(Display* d, Window w, const char* prefix, long pid) {
    char* t = windowTitle(d, w);
    int hit = t != NULL &&
              (exactTitle ? strcmp(t, prefix) == 0 : strncmp(t, prefix, strlen(prefix)) == 0);
    if (t) XFree(t);
    if (hit && pid > 0 && windowPid(d, w) != pid) hit = 0;
    if (hit && !viewable(d, w)) hit = 0;
    if (hit) return w;
    Window root, parent, *kids = NULL;
    unsigned int nk = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &nk)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < nk && !found; ++i)
        found = findByPrefix(d, kids[i], prefix, pid);
    if (kids) XFree(kids);
    return found;
}

static int ignoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: xdrive wait-title PREFIX MS | wait-exact TITLE MS | title W | "
                        "click W X Y [B] | close W\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xdrive: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    exactTitle = strcmp(argv[1], "wait-exact") == 0;
    if ((exactTitle || strcmp(argv[1], "wait-title") == 0) && (argc == 4 || argc == 5)) {
        long ms = atol(argv[3]);
        long pid = argc == 5 ? atol(argv[4]) : -1;
        for (long waited = 0; waited <= ms; waited += 50) {
            Window w = findByPrefix(d, DefaultRootWindow(d), argv[2], pid);
            if (w) {
                printf("%lu\n", (unsigned long)w);
                return 0;
            }
            usleep(50000);
        }
        fprintf(stderr, "xdrive: no window titled '%s...'\n", argv[2]);
        return 1;
    }
    Window w = (Window)strtoul(argv[2], NULL, 10);
    if (strcmp(argv[1], "title") == 0) {
        char* t = windowTitle(d, w);
        if (!t) return 1;
        printf("%s\n", t);
        XFree(t);
        return 0;
    }
    if (strcmp(argv[1], "click") == 0 && (argc == 5 || argc == 6)) {
        const unsigned button = argc == 6 ? (unsigned)atoi(argv[5]) : 1;
        int x, y;
        Window child;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), atoi(argv[3]), atoi(argv[4]), &x, &y,
                              &child);
        XTestFakeMotionEvent(d, -1, x, y, 0);
        XSync(d, False);
        usleep(100000);
        XTestFakeButtonEvent(d, button, True, 0);
        XSync(d, False);
        usleep(50000);
        XTestFakeButtonEvent(d, button, False, 0);
        XSync(d, False);
        return 0;
    }
    if (strcmp(argv[1], "close") == 0) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XSync(d, False);
        return 0;
    }
    fprintf(stderr, "xdrive: unknown command\n");
    return 2;
}
