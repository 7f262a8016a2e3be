// Starts a program and prints the milliseconds from its exec to the moment
// its first top-level window is viewable on the X server (a window, or a
// window-manager frame's child, whose _NET_WM_PID is the program's). The
// tree is polled every half millisecond: both sides of a comparison pay the
// same. Exits 1 when no window shows within 20 s.
//   first_window_probe PROGRAM [ARGUMENTS...]
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
  Owned<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : XCB_ATOM_NONE;
}

bool ViewableOf(xcb_connection_t* x, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid) {
  Owned<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr), &std::free);
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  Owned<xcb_get_property_reply_t> property(
      xcb_get_property_reply(x, xcb_get_property(x, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr), &std::free);
  return property && xcb_get_property_value_length(property.get()) == 4 &&
         *static_cast<uint32_t*>(xcb_get_property_value(property.get())) == static_cast<uint32_t>(pid);
}

// The program's viewable window among window and its children, two levels deep.
bool Shows(xcb_connection_t* x, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid, int depth) {
  Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr), &std::free);
  if (!tree) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    if (ViewableOf(x, children[i], pidAtom, pid)) return true;
    if (depth > 1 && Shows(x, children[i], pidAtom, pid, depth - 1)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_window_probe PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) return 2;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const xcb_atom_t pidAtom = Atom(x, "_NET_WM_PID");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    if (Shows(x, root, pidAtom, pid, 2)) {
      const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
      std::printf("%.1f\n", elapsed.count());
      std::fflush(stdout);
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return 1;
}
