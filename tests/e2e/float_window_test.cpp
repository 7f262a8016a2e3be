// The floating strip and the tray icon of the real program on a private X
// server with openbox and a tint2 tray: the strip's class, size and live
// readings, the icon in the tray, dragging (and not when locked), docking to
// a sibling strip, hiding under full-screen programs, the detail pop-up on
// hover, and the end of the program when both are switched off.
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "tests/e2e/program_runner.h"
#include "tests/support/private_display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"
#include "tests/support/text_files.h"
#include "tests/support/x11_photograph.h"
#include "tests/support/x11_tray_icon.h"

namespace caldera {
namespace {

namespace fs = std::filesystem;
using caldera::testing::OwnDesktopEnv;
using caldera::testing::PrivateDisplay;
using caldera::testing::Program;
using caldera::testing::ReadText;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;
using caldera::testing::WriteText;
using namespace std::chrono_literals;

constexpr char kStripClass[] = "_Kestrel_CalderaMonitor_FloatWindow";
constexpr char kSiblingClass[] = "_Kestrel_LinkGauge_FloatWindow";

// Runs xdotool with arguments made of our own numbers and words only.
void Xdotool(const std::string& arguments) {
  ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0) << arguments;
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class X11 {
 public:
  X11() : c_(xcb_connect(nullptr, nullptr)) {}
  ~X11() { xcb_disconnect(c_); }
  xcb_connection_t* c() const { return c_; }
  xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }

  std::string ClassOf(xcb_window_t w) const {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr),
        &std::free);
    if (!r || xcb_get_property_value_length(r.get()) <= 0) return {};
    const char* data = static_cast<const char*>(xcb_get_property_value(r.get()));
    const std::string both(data, size_t(xcb_get_property_value_length(r.get())));
    const auto nul = both.find('\0');
    return nul == std::string::npos ? both : std::string(both.c_str() + nul + 1);
  }
  std::vector<xcb_window_t> Children(xcb_window_t w) const {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> r(
        xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr), &std::free);
    if (!r) return {};
    const xcb_window_t* kids = xcb_query_tree_children(r.get());
    return std::vector<xcb_window_t>(kids, kids + xcb_query_tree_children_length(r.get()));
  }
  xcb_window_t Parent(xcb_window_t w) const {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> r(
        xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr), &std::free);
    return r ? r->parent : XCB_NONE;
  }
  bool Viewable(xcb_window_t w) const {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> r(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr), &std::free);
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  std::optional<Rect> RectOf(xcb_window_t w) const {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root(), 0, 0), nullptr), &std::free);
    if (!g || !t) return std::nullopt;
    return Rect{t->dst_x, t->dst_y, g->width, g->height};
  }
  // Every window below w of that class, depth first.
  void Find(xcb_window_t w, const std::string& cls, std::vector<xcb_window_t>& found) const {
    for (xcb_window_t child : Children(w)) {
      if (ClassOf(child) == cls) found.push_back(child);
      Find(child, cls, found);
    }
  }
  xcb_window_t FindViewable(const std::string& cls) const {
    std::vector<xcb_window_t> found;
    Find(root(), cls, found);
    for (xcb_window_t w : found) {
      if (Viewable(w)) return w;
    }
    return XCB_NONE;
  }
  QImage Photograph(xcb_window_t w) const {
    const std::optional<Rect> r = RectOf(w);
    return r ? caldera::testing::PhotographWindow(c_, w, r->width, r->height) : QImage();
  }
  // A plain mapped window of the sibling's class and size at (x, y).
  xcb_window_t MakeSibling(int x, int y) {
    const xcb_window_t w = CreateWindow(x, y, 168, 23, Screen()->black_pixel);
    std::string cls = std::string(kSiblingClass) + '\0' + kSiblingClass + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(cls.size()),
                        cls.data());
    MakeFrameless(w);  // as the sibling strip is
    // The position is the program's own choice (USPosition | PPosition).
    uint32_t normal[18] = {1 | 4, uint32_t(x), uint32_t(y), 168, 23};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, normal);
    return Map(w);
  }
  // A frameless window of another program (a game or a player draws its own
  // frame); the window manager gives it the focus.
  xcb_window_t MakeWindow(int width, int height) {
    const xcb_window_t w = CreateWindow(0, 0, width, height, Screen()->white_pixel);
    MakeFrameless(w);
    return Map(w);
  }
  // Asks the window manager for the full-screen state of a mapped window.
  void AskFullScreen(xcb_window_t w) {
    SendToWindowManager(w, Atom("_NET_WM_STATE"), {1 /* add */, Atom("_NET_WM_STATE_FULLSCREEN"), 0, 1});
  }
  // Makes a mapped window as large as the screen, without the state.
  void CoverScreen(xcb_window_t w) {
    const uint32_t values[] = {0, 0, Screen()->width_in_pixels, Screen()->height_in_pixels};
    xcb_configure_window(
        c_, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c_);
  }
  // A window of another program asking to be full screen; the window
  // manager gives it the focus.
  xcb_window_t MakeFullScreen() {
    const xcb_window_t w = CreateWindow(0, 0, 640, 480, Screen()->white_pixel);
    const xcb_atom_t state = Atom("_NET_WM_STATE"), full = Atom("_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, 1, &full);
    return Map(w);
  }
  // _NET_CLOSE_WINDOW: the window manager sends the window WM_DELETE_WINDOW.
  void RequestClose(xcb_window_t w) { SendToWindowManager(w, Atom("_NET_CLOSE_WINDOW"), {0, 2 /* from a pager */}); }
  void Destroy(xcb_window_t w) {
    xcb_destroy_window(c_, w);
    xcb_flush(c_);
  }

 private:
  const xcb_screen_t* Screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data; }
  xcb_window_t CreateWindow(int x, int y, int width, int height, uint32_t background) {
    const xcb_window_t w = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root(), int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, Screen()->root_visual, XCB_CW_BACK_PIXEL, &background);
    return w;
  }
  xcb_window_t Map(xcb_window_t w) {
    xcb_map_window(c_, w);
    xcb_flush(c_);
    return w;
  }
  // _MOTIF_WM_HINTS with the flag "decorations" and none of them.
  void MakeFrameless(xcb_window_t w) {
    const uint32_t hints[5] = {2, 0, 0, 0, 0};
    const xcb_atom_t motif = Atom("_MOTIF_WM_HINTS");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, hints);
  }
  // A client message about w, sent to the root for the window manager.
  void SendToWindowManager(xcb_window_t w, xcb_atom_t type, std::array<uint32_t, 4> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(c_, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c_);
  }
  xcb_atom_t Atom(const char* name) const {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : XCB_NONE;
  }

  xcb_connection_t* c_;
};

class FloatWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new PrivateDisplay(PrivateDisplay::Panel::kTrayPanel); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    if (!display_->ready() || !display_->trayReady()) GTEST_SKIP() << "no private X server with openbox and tint2";
    ::chmod(runtime_.path().c_str(), 0700);
    fs::copy_file(CALDERA_BINARY, program_.File("caldera"));
    const auto options =
        fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks;
    fs::copy(std::string(CALDERA_FIXTURES) + "/identity/desktop-i7-4c8t", sysroot_.path(), options);
    fs::copy(std::string(CALDERA_FIXTURES) + "/cpu/amd-zen2", sysroot_.path(), options);
    // The recorded machine has no graphics reading: the graphics tip counts as
    // seen, so no modal dialog holds the desktop's focus during these tests.
    caldera::testing::MarkGraphicsTipSeen(home_);
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "--- stderr:\n%s\n", ReadText(runtime_.File("stderr")).c_str());
  }

  std::string SettingsPath() const { return program_.File("config/caldera.xml"); }
  void WriteSettings(const std::string& xml) {
    WriteText(SettingsPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera>\n" + xml + "</Caldera>\n");
  }
  std::unique_ptr<Program> Start() {
    Program::EnvChanges env = OwnDesktopEnv(display_->display(), runtime_, home_, sysroot_.path().c_str());
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/x";
    return std::make_unique<Program>(std::vector<std::string>{"/tray", "/showflowwindow"}, env, runtime_.File("stderr"),
                                     program_.File("caldera"));
  }
  xcb_window_t WaitForStrip() {
    xcb_window_t strip = XCB_NONE;
    WaitUntil([&] { return (strip = x11_.FindViewable(kStripClass)) != XCB_NONE; }, 20s);
    return strip;
  }
  Rect StripRect(xcb_window_t strip) { return x11_.RectOf(strip).value_or(Rect{}); }
  // The tray icon: a small window of the program inside tint2's window.
  std::optional<Rect> TrayIconRect() {
    const auto icon = caldera::testing::EmbeddedTrayIcon(x11_.c());
    if (!icon) return std::nullopt;
    return Rect{icon->x, icon->y, icon->width, icon->height};
  }
  // The detail pop-up while it is shown: the program's window 115 wide.
  std::optional<Rect> ShownPopup() {
    std::vector<xcb_window_t> found;
    x11_.Find(x11_.root(), "caldera", found);
    for (xcb_window_t w : found) {
      const std::optional<Rect> r = x11_.RectOf(w);
      if (r && r->width == 115 && x11_.Viewable(w)) return r;
    }
    return std::nullopt;
  }
  // Presses the primary button in the strip's middle, moves by (dx, dy) in
  // steps, lets go and leaves the strip.
  void Drag(xcb_window_t strip, int dx, int dy) {
    const Rect r = StripRect(strip);
    const int x = r.x + r.width / 2, y = r.y + r.height / 2;
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Xdotool("mousedown 1");
    for (int step = 1; step <= 5; ++step) {
      Xdotool("mousemove " + std::to_string(x + dx * step / 5) + " " + std::to_string(y + dy * step / 5));
      std::this_thread::sleep_for(50ms);
    }
    Xdotool("mouseup 1");
    Xdotool("mousemove 5 5");
  }

  static inline PrivateDisplay* display_ = nullptr;
  TempFolder runtime_, home_, program_, sysroot_;
  X11 x11_;
};

int LightPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
    }
  }
  return n;
}

TEST_F(FloatWindowTest, StripOfItsClassShowsLiveReadingsAndTheIconSitsInTheTray) {
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE) << "no strip of class " << kStripClass;
  const Rect r = StripRect(strip);
  EXPECT_EQ(r.width, 168);
  EXPECT_EQ(r.height, 23);
  // The bottom-right default, above the panel's strut.
  EXPECT_EQ(r.x, 1280 - 10 - 168);
  EXPECT_EQ(r.y, 1024 - PrivateDisplay::kPanelHeight - 23);
  // A reading is written across the strip in light text.
  EXPECT_TRUE(WaitUntil([&] { return LightPixels(x11_.Photograph(strip)) > 30; }, 15s)) << "no reading painted";
  x11_.Photograph(strip).save(QString::fromStdString(std::string(CALDERA_BUILD_DIR) + "/float_window.png"));

  EXPECT_TRUE(WaitUntil([&] { return TrayIconRect().has_value(); }, 15s))
      << "the tray icon was not embedded in the panel";
}

TEST_F(FloatWindowTest, DraggingMovesTheStripAndStoresItsPlace) {
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  const Rect before = StripRect(strip);
  Drag(strip, -400, -300);
  Rect after;
  ASSERT_TRUE(WaitUntil([&] { return (after = StripRect(strip)).x != before.x; }, 10s)) << "the strip did not move";
  EXPECT_EQ(after.x, before.x - 400);
  EXPECT_EQ(after.y, before.y - 300);
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::string file = ReadText(SettingsPath());
        return file.find("XPosition=\"" + std::to_string(after.x) + "\"") != std::string::npos &&
               file.find("YPosition=\"" + std::to_string(after.y) + "\"") != std::string::npos;
      },
      10s))
      << ReadText(SettingsPath());
}

// A place stored while a larger screen was attached: the strip comes up
// inside this one, and the stored place waits for the user's next move.
TEST_F(FloatWindowTest, APlaceOffTheScreenComesBackInside) {
  WriteSettings("  <Set XPosition=\"3000\" YPosition=\"2000\"/>\n");
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  const Rect r = StripRect(strip);
  EXPECT_EQ(r.x, 1280 - 168);
  EXPECT_EQ(r.y, 1024 - PrivateDisplay::kPanelHeight - 23);
  EXPECT_NE(ReadText(SettingsPath()).find("XPosition=\"3000\""), std::string::npos) << ReadText(SettingsPath());
}

TEST_F(FloatWindowTest, AltF4LeavesTheStripOpen) {
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  // Alt+F4 makes the window manager ask the active window to close; the same
  // request also goes by the desktop's own message, whichever window is active,
  // so a strip the manager would not activate is still asked.
  if (std::system(("xdotool windowactivate --sync " + std::to_string(strip) + " >/dev/null 2>&1").c_str()) != 0) {
    std::fprintf(stderr, "the strip was not activated; Alt+F4 went to whichever window is active\n");
  }
  Xdotool("key alt+F4");
  x11_.RequestClose(strip);
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(x11_.Viewable(strip));
  EXPECT_TRUE(program->Running());
}

TEST_F(FloatWindowTest, ALockedStripStaysWhereItIs) {
  WriteSettings("  <FloatWindowSet Lock=\"true\"/>\n");
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  const Rect before = StripRect(strip);
  Drag(strip, -400, -300);
  std::this_thread::sleep_for(500ms);  // a move would long have arrived
  const Rect after = StripRect(strip);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_NE(ReadText(SettingsPath()).find("XPosition=\"0\""), std::string::npos);
}

TEST_F(FloatWindowTest, DocksToTheSiblingStripAndTakesItAlong) {
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  const xcb_window_t sibling = x11_.MakeSibling(300, 300);
  ASSERT_TRUE(WaitUntil([&] { return x11_.Viewable(sibling) && x11_.RectOf(sibling)->x == 300; }, 10s));
  const Rect s = x11_.RectOf(sibling).value();
  // Drop the strip overlapping the sibling's right band.
  const Rect before = StripRect(strip);
  Drag(strip, (s.x + 168 + 4) - before.x, (s.y + 5) - before.y);
  Rect docked;
  ASSERT_TRUE(WaitUntil(
      [&] {
        docked = StripRect(strip);
        return docked.x == s.x + 168 && docked.y == s.y;
      },
      10s))
      << "strip at " << docked.x << "," << docked.y << ", sibling at " << s.x << "," << s.y;
  // Dragged on, the strip takes the sibling along on its left.
  Drag(strip, 200, 150);
  Rect moved, follower;
  EXPECT_TRUE(WaitUntil(
      [&] {
        moved = StripRect(strip);
        follower = x11_.RectOf(sibling).value_or(Rect{});
        return moved.x != docked.x && follower.x == moved.x - 168 && follower.y == moved.y;
      },
      10s))
      << "strip at " << moved.x << "," << moved.y << ", sibling at " << follower.x << "," << follower.y;
}

TEST_F(FloatWindowTest, HidesUnderAFullScreenProgramAndComesBackAfterIt) {
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  const xcb_window_t full = x11_.MakeFullScreen();
  EXPECT_TRUE(WaitUntil([&] { return !x11_.Viewable(strip); }, 10s)) << "the strip stayed over the full-screen window";
  x11_.Destroy(full);
  EXPECT_TRUE(WaitUntil([&] { return x11_.Viewable(strip); }, 10s)) << "the strip did not come back";
}

// A window of another program that turns into a full-screen one after it
// appeared: the strip hears of the change and hides, and comes back when the
// window is gone.
struct LaterFullScreenCase {
  const char* name;
  void (X11::*turn)(xcb_window_t);
};
void PrintTo(const LaterFullScreenCase& c, std::ostream* os) { *os << c.name; }

class LaterFullScreen : public FloatWindowTest, public ::testing::WithParamInterface<LaterFullScreenCase> {};

TEST_P(LaterFullScreen, HidesTheStripOnceTheWindowCoversTheScreen) {
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  const xcb_window_t window = x11_.MakeWindow(640, 480);
  std::this_thread::sleep_for(2500ms);  // two passes of the once-a-second rule
  ASSERT_TRUE(x11_.Viewable(strip)) << "a window of 640 x 480 hid the strip";
  (x11_.*GetParam().turn)(window);
  EXPECT_TRUE(WaitUntil([&] { return !x11_.Viewable(strip); }, 10s)) << "the strip stayed over the full-screen window";
  x11_.Destroy(window);
  EXPECT_TRUE(WaitUntil([&] { return x11_.Viewable(strip); }, 10s)) << "the strip did not come back";
}

INSTANTIATE_TEST_SUITE_P(Changes, LaterFullScreen,
                         ::testing::Values(LaterFullScreenCase{"AsksForTheFullScreenState", &X11::AskFullScreen},
                                           LaterFullScreenCase{"GrowsOverTheWholeScreen", &X11::CoverScreen}),
                         [](const auto& info) { return std::string(info.param.name); });

// Resting the pointer on the strip or on the tray icon shows the detail
// pop-up beside it, inside the screen; moving away hides it.
struct HoverCase {
  const char* name;
  bool trayIcon;
};
void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }

class HoverShowsPopup : public FloatWindowTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(HoverShowsPopup, BesideTheAnchorUntilThePointerLeaves) {
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  std::optional<Rect> anchor;
  ASSERT_TRUE(
      WaitUntil([&] { return (anchor = GetParam().trayIcon ? TrayIconRect() : x11_.RectOf(strip)).has_value(); }, 15s));
  Xdotool("mousemove 600 300");
  Xdotool("mousemove " + std::to_string(anchor->x + anchor->width / 2) + " " +
          std::to_string(anchor->y + anchor->height / 2));
  std::optional<Rect> popup;
  ASSERT_TRUE(WaitUntil([&] { return (popup = ShownPopup()).has_value(); }, 10s)) << "no pop-up on hover";
  EXPECT_EQ(popup->width, 115);
  // Above the anchor (the panel is at the bottom), not over it.
  EXPECT_LE(popup->y + popup->height, anchor->y);
  EXPECT_GE(popup->x, 0);
  EXPECT_LE(popup->x + popup->width, 1280);
  Xdotool("mousemove 600 300");
  EXPECT_TRUE(WaitUntil([&] { return !ShownPopup().has_value(); }, 10s)) << "the pop-up stayed after the pointer left";
}

INSTANTIATE_TEST_SUITE_P(Anchors, HoverShowsPopup,
                         ::testing::Values(HoverCase{"FloatingStrip", false}, HoverCase{"TrayIcon", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatWindowTest, SwitchingOffTheStripAndTheTrayEndsTheProgram) {
  auto program = Start();
  const xcb_window_t strip = WaitForStrip();
  ASSERT_NE(strip, XCB_NONE);
  // The strip's menu: the second item switches the strip off.
  const Rect r = StripRect(strip);
  Xdotool("mousemove " + std::to_string(r.x + 20) + " " + std::to_string(r.y + 10));
  Xdotool("click 3");
  std::this_thread::sleep_for(500ms);
  Xdotool("key Down Down Return");
  ASSERT_TRUE(WaitUntil([&] { return !x11_.Viewable(strip); }, 10s)) << "the strip stayed";
  EXPECT_TRUE(program->Running());
  // The tray icon's menu: the third item switches the icon off, the last surface.
  const std::optional<Rect> icon = TrayIconRect();
  ASSERT_TRUE(icon) << "no tray icon";
  Xdotool("mousemove " + std::to_string(icon->x + icon->width / 2) + " " + std::to_string(icon->y + icon->height / 2));
  Xdotool("click 3");
  std::this_thread::sleep_for(500ms);
  Xdotool("key Down Down Down Return");
  EXPECT_EQ(program->WaitExit(15s), 0) << "the program lingered with nothing shown";
  const std::string file = ReadText(SettingsPath());
  EXPECT_NE(file.find("FloatWindow=\"false\""), std::string::npos) << file;
  EXPECT_NE(file.find("TaskWindow=\"false\""), std::string::npos) << file;
}

}  // namespace
}  // namespace caldera
