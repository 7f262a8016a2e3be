// The alarm's desktop notice, sent over a private session bus to a stand-in
// notification service: what arrives names the reading over its limit, and
// a bus without the service costs nothing.
#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "service_test_support.h"
#include "services/alarm_service.h"
#include "services/desktop_notifier_qt.h"
#include "tests/support/fake_notifications.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using testing::FakeNotifications;

class NullPlayer : public ISoundPlayer {
 public:
  void PlayLoop(const std::string&) override {}
  void PlayOnce(const std::string&) override {}
  void Stop() override {}
  void StopLoop() override {}
};

class DesktopNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string address = testing::ServiceTestEnvironment::Get().bus->address();
    if (address.empty()) GTEST_SKIP() << "dbus-daemon could not be started";
    server_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("fake-notifications")));
  }
  void TearDown() override {
    if (server_) QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
  }
  void Serve() {
    ASSERT_TRUE(server_->registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(server_->registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &fake_));
  }

  FakeNotifications fake_;
  std::unique_ptr<QDBusConnection> server_;
};

TEST_F(DesktopNoticeTest, LatchingTheAlarmSendsOneNoticeNamingTheHotReading) {
  Serve();
  Settings settings;
  SensorRecords records;
  records.gpu.current = 93.0f;
  NullPlayer player;
  DesktopNotifierQt notifier;
  AlarmService alarm(settings, records, player, &notifier);
  alarm.OnAlarmState(true);
  alarm.OnAlarmState(true);
  ASSERT_TRUE(testing::SpinUntil([&] { return !fake_.bodies.isEmpty(); }, 5s));
  testing::SpinUntil([] { return false; }, 200ms);
  ASSERT_EQ(fake_.bodies.size(), 1);
  EXPECT_EQ(fake_.bodies[0].toStdString(), "显卡 温度 93℃，超过警戒值 90℃");
  EXPECT_EQ(fake_.summaries[0].toStdString(), "Kestrel温度监测: 已达到警戒值");
  EXPECT_EQ(fake_.icons[0].toStdString(), "com.velmora.Caldera");
  // Cooling clears it, and the clear replaces the notice the service answered with.
  records.gpu.current = 50.0f;
  alarm.OnAlarmState(false);
  ASSERT_TRUE(testing::SpinUntil([&] { return fake_.bodies.size() == 2; }, 5s));
  EXPECT_EQ(fake_.summaries[1].toStdString(), "Kestrel温度监测: 报警已解除");
  // Further cool reports say nothing more.
  alarm.OnAlarmState(false);
  records.gpu.current = 93.0f;
  alarm.OnAlarmState(true);
  ASSERT_TRUE(testing::SpinUntil([&] { return fake_.bodies.size() == 3; }, 5s));
  // The third may go out before the answer to the second is in: it replaces
  // one of the notices the service named, never none.
  EXPECT_EQ(fake_.replaces[0], 0u);
  EXPECT_EQ(fake_.replaces[1], 42u);
  EXPECT_TRUE(fake_.replaces[2] == 42u || fake_.replaces[2] == 43u) << fake_.replaces[2];
}

TEST_F(DesktopNoticeTest, BusWithoutANotificationServiceNeitherBlocksNorFails) {
  DesktopNotifierQt notifier;
  QElapsedTimer timer;
  timer.start();
  notifier.Notify("summary", "body");
  EXPECT_LT(timer.elapsed(), 1000);
  testing::SpinUntil([] { return false; }, 300ms);
  EXPECT_TRUE(fake_.bodies.isEmpty());
}

}  // namespace
}  // namespace caldera
