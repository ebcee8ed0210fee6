/* Prints one line for every top-level window mapped on the display:
 *   SECONDS WIDTHxHEIGHT NAME
 * SECONDS on CLOCK_MONOTONIC (the clock of Python's time.monotonic), taken as the
 * MapNotify is read. Override-redirect windows (menus, tool tips) are left out.
 * A line "ready" comes first, once the root is being watched. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <time.h>

/* The window's title as UTF-8: _NET_WM_NAME, which Qt sets, else WM_NAME. A title
 * outside Latin-1 (KESTREL's holds an em dash) is not in WM_NAME as a STRING, so
 * XFetchName alone finds no name. The caller frees it with XFree. */
static char* window_name(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* value = NULL;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 4096, False, utf8, &type,
                         &format, &items, &after, &value) == Success &&
      value && type == utf8 && format == 8)
    return (char*)value;
  if (value) XFree(value);
  char* name = NULL;
  XFetchName(d, w, &name);
  return name;
}

/* A window may be gone by the time its name is asked for: not worth dying over. */
static int ignore(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

int main(void) {
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "map_watch: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignore);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != MapNotify || e.xmap.override_redirect) continue;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    XWindowAttributes a = {0};
    XGetWindowAttributes(d, e.xmap.window, &a);
    char* name = window_name(d, e.xmap.window);
    printf("%ld.%09ld %dx%d %s\n", (long)now.tv_sec, now.tv_nsec, a.width, a.height,
           name ? name : "");
    fflush(stdout);
    if (name) XFree(name);
  }
}
