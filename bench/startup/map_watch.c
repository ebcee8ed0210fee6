/* Prints one line for every top-level window mapped on the display:
 *   SECONDS WIDTHxHEIGHT NAME
 * SECONDS on CLOCK_MONOTONIC (the clock of Python's time.monotonic), taken as the
 * MapNotify is read. Override-redirect windows (menus, tool tips) are left out.
 * A line "ready" comes first, once the root is being watched. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <time.h>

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
    char* name = NULL;
    XFetchName(d, e.xmap.window, &name);
    printf("%ld.%09ld %dx%d %s\n", (long)now.tv_sec, now.tv_nsec, a.width, a.height,
           name ? name : "");
    fflush(stdout);
    if (name) XFree(name);
  }
}
