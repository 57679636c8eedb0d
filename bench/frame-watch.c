/* Watches the X display for the benchmarks (built by bench/run.sh).
 *
 *   frame-watch watch PID TIMEOUT_MS
 *     prints "mapped T" when a viewable top-level window of process PID
 *     (by _NET_WM_PID) at least 200 x 200 pixels appears, then "painted T" when
 *     the middle of that window shows a drawn page (at least 16 colours), and
 *     exits; T is the wall clock in milliseconds since the epoch. Polls every
 *     3 ms; prints "timeout" when nothing came in time.
 *   frame-watch cloak PID TIMEOUT_MS
 *     prints "opacity T VALUE" for the viewable top-level window of process PID
 *     at once and on every change of its _NET_WM_WINDOW_OPACITY (VALUE 0 is
 *     cloaked, "none" or 4294967295 shown), until TIMEOUT_MS or it is killed;
 *     polls every 3 ms. (Without a compositor the opacity is not drawn, but the
 *     property says when the window would be visible.)
 *   frame-watch focus
 *     maps a small window of its own and gives it the input focus, so that the
 *     window under test is in the background; runs until it is killed.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long long now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static long window_pid(Display *dpy, Window w, Atom pid_atom) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = NULL;
  long pid = -1;
  if (XGetWindowProperty(dpy, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success) {
    if (data && count == 1 && format == 32) pid = (long)*(unsigned long *)data;
    if (data) XFree(data);
  }
  return pid;
}

/* The first viewable window of `pid` among the children of `parent`, two levels down
 * (the window manager's frames hold the clients). */
static Window find_window(Display *dpy, Window parent, long pid, Atom pid_atom, int depth) {
  Window root, up, *children = NULL, found = 0;
  unsigned int n = 0;
  if (!XQueryTree(dpy, parent, &root, &up, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !found; i++) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
    if (window_pid(dpy, children[i], pid_atom) == pid && a.width >= 200 && a.height >= 200) found = children[i];
    else if (depth > 0) found = find_window(dpy, children[i], pid, pid_atom, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

/* Distinct colours in the middle half of the window, sampled every 4th pixel, up to 16. */
static int colours_in_middle(Display *dpy, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return 0;
  int width = a.width / 2, height = a.height / 2;
  XImage *image = XGetImage(dpy, w, a.width / 4, a.height / 4, width, height, AllPlanes, ZPixmap);
  if (!image) return 0;
  unsigned long seen[16];
  int count = 0;
  for (int y = 0; y < height && count < 16; y += 4) {
    for (int x = 0; x < width && count < 16; x += 4) {
      unsigned long p = XGetPixel(image, x, y);
      int known = 0;
      for (int i = 0; i < count; i++) known |= seen[i] == p;
      if (!known) seen[count++] = p;
    }
  }
  XDestroyImage(image);
  return count;
}

static int ignore_errors(Display *dpy, XErrorEvent *e) {
  (void)dpy;
  (void)e;
  return 0;
}

static int watch(long pid, long timeout_ms) {
  Display *dpy = XOpenDisplay(NULL);
  if (!dpy) return 2;
  XSetErrorHandler(ignore_errors);
  Atom pid_atom = XInternAtom(dpy, "_NET_WM_PID", False);
  long long deadline = now_ms() + timeout_ms;
  Window w = 0;
  while (now_ms() < deadline) {
    if (!w) {
      w = find_window(dpy, DefaultRootWindow(dpy), pid, pid_atom, 2);
      if (w) printf("mapped %lld\n", now_ms());
      fflush(stdout);
    }
    if (w && colours_in_middle(dpy, w) >= 16) {
      printf("painted %lld\n", now_ms());
      return 0;
    }
    usleep(3000);
  }
  printf("timeout\n");
  return 1;
}

/* The window's opacity property, or -1 when it has none. */
static long long window_opacity(Display *dpy, Window w, Atom opacity_atom) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = NULL;
  long long value = -1;
  if (XGetWindowProperty(dpy, w, opacity_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success) {
    if (data && count == 1 && format == 32) value = (long long)*(unsigned long *)data;
    if (data) XFree(data);
  }
  return value;
}

static int watch_cloak(long pid, long timeout_ms) {
  Display *dpy = XOpenDisplay(NULL);
  if (!dpy) return 2;
  XSetErrorHandler(ignore_errors);
  Atom pid_atom = XInternAtom(dpy, "_NET_WM_PID", False);
  Atom opacity_atom = XInternAtom(dpy, "_NET_WM_WINDOW_OPACITY", False);
  long long deadline = now_ms() + timeout_ms;
  Window w = 0;
  long long last = -2;
  while (now_ms() < deadline) {
    if (!w) w = find_window(dpy, DefaultRootWindow(dpy), pid, pid_atom, 2);
    if (w) {
      long long value = window_opacity(dpy, w, opacity_atom);
      if (value != last) {
        if (value < 0) printf("opacity %lld none\n", now_ms());
        else printf("opacity %lld %lld\n", now_ms(), value);
        fflush(stdout);
        last = value;
      }
    }
    usleep(3000);
  }
  return 0;
}

static int hold_focus(void) {
  Display *dpy = XOpenDisplay(NULL);
  if (!dpy) return 2;
  Window root = DefaultRootWindow(dpy);
  Window w = XCreateSimpleWindow(dpy, root, 0, 0, 200, 200, 0, 0, 0);
  XStoreName(dpy, w, "frame-watch focus");
  XSelectInput(dpy, w, StructureNotifyMask);
  XMapRaised(dpy, w);
  for (XEvent e;;) {
    XNextEvent(dpy, &e);
    if (e.type == MapNotify) break;
  }
  XEvent activate;
  memset(&activate, 0, sizeof activate);
  activate.xclient.type = ClientMessage;
  activate.xclient.window = w;
  activate.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
  activate.xclient.format = 32;
  activate.xclient.data.l[0] = 2;
  activate.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
  XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
  XFlush(dpy);
  printf("focused %lld\n", now_ms());
  fflush(stdout);
  for (XEvent e;;) XNextEvent(dpy, &e);
  return 0;
}

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "watch") == 0) return watch(atol(argv[2]), atol(argv[3]));
  if (argc == 4 && strcmp(argv[1], "cloak") == 0) return watch_cloak(atol(argv[2]), atol(argv[3]));
  if (argc == 2 && strcmp(argv[1], "focus") == 0) return hold_focus();
  fprintf(stderr, "usage: frame-watch watch PID TIMEOUT_MS | frame-watch cloak PID TIMEOUT_MS | frame-watch focus\n");
  return 2;
}
