#pragma once
// The program's own user-visible texts and window sizes, in one place, so
// every window takes them from here. Texts are UTF-8.
namespace caldera {

// Main window.
inline constexpr const char* kMainWindowTitle = "Kestrel温度监测 - Velmora";
inline constexpr int kMainWindowWidth = 610;
inline constexpr int kMainWindowHeight = 373;

// Main window tooltips. The formats take the values in the order given.
inline constexpr const char* kTipClose = "关闭";
inline constexpr const char* kTipMinimise = "最小化";
inline constexpr const char* kTipSettings = "设置";
inline constexpr const char* kTipScreenshot = "软件截屏";
inline constexpr const char* kTipAlarm = "声音报警开关";
inline constexpr const char* kTipRescan = "重新检测硬件信息，适用于硬件变动的情况下";
inline constexpr const char* kTipCpuNameFormat = "%s\n";                 // CPU name
inline constexpr const char* kTipCpuCoreFormat = "#%d: %.0f℃\n";         // core number from 1, its current
inline constexpr const char* kTipCpuSingleFormat = "当前温度: %.0f℃\n";  // core 0's current
// One adapter: with and without a reading (description, current).
inline constexpr const char* kTipGraphicsOneFormat = "%s\n当前温度： %.0f℃\n";
inline constexpr const char* kTipGraphicsOneUnreadFormat = "%s\n未获取到温度\n";
// None or several adapters: with and without a reading.
inline constexpr const char* kTipGraphicsManyFormat =
    "%s\n当前温度： %.0f℃\n备注：独显与集显共存时系统会自动切换显卡, 温控会自动获取独显的温度";
inline constexpr const char* kTipGraphicsManyUnreadFormat = "%s\n备注：集成显卡不能获取温度\n";
// Per disk: name, power-on hours, current; name and current where the hours
// could not be read; or name only without a reading. A value from a drive
// sensor read once per half hour gets its age in minutes before the line end.
inline constexpr const char* kTipDiskFormat = "%s 使用时间: %d小时  当前温度: %.0f℃";
inline constexpr const char* kTipDiskNoHoursFormat = "%s 当前温度: %.0f℃";
inline constexpr const char* kTipDiskReadingAgeFormat = "  读取于 %d 分钟前";
inline constexpr const char* kTipDiskUnreadFormat = "%s 未获取到温度";
inline constexpr const char* kTipBoardFormat = "%s 主板\n当前温度: %.0f℃\n";  // description, current
// A panel fed by the source the user chose in "全部传感器": the chip's and
// the reading's names and the reading's id, after the panel's own lines.
inline constexpr const char* kTipChosenSourceFormat = "温度来源: %s %s (%s)\n";
// Load, total, available, in use (MiB).
inline constexpr const char* kTipMemoryFormat =
    "当前内存使用率: %d%%\n物理内存总数：%.2f M\n可用内存总数：%.2f M\n当前使用总数：%.2f M\n";

// Message boxes.
inline constexpr const char* kDriverFailureText = "驱动安装失败, 请检查是否有杀毒或卫士程序进行阻止";
inline constexpr const char* kDriverFailureCaption = "驱动加载失败";
// The settings file's nodes could not be built (information icon, no caption).
inline constexpr const char* kConfigLoadErrorText = "Error:ConfigLoad";
// Hardware access started but reports an unsupported platform.
inline constexpr const char* kDriverInitFailedText = "驱动初始化失败";
inline constexpr const char* kDriverInitFailedCaption = "警告";
// An Intel processor whose temperature no source can read: no register access
// and no kernel sensor. Shown once per run.
inline constexpr const char* kDriverLoadFailedText = "驱动加载失败";
inline constexpr const char* kDriverLoadFailedCaption = "Kestrel温控";

// Screenshot of the main window.
inline constexpr const char* kScreenshotFileNameFormat = "Kestrel温控截图%02d-%02d-%02d.jpg";
inline constexpr const char* kScreenshotFileFilter = "jpg文件(*.jpg)";
inline constexpr const char* kScreenshotSaveFailedFormat = "保存图像%s失败！错误代码=%d";
inline constexpr const char* kScreenshotSaveFailedCaption = "Kestrel温控";
inline constexpr const char* kScreenshotSavedText =
    "图像已保存, 您要打开进行查阅吗？\n\r(您也可以按住 Ctrl+V 进行粘贴喔)";
inline constexpr const char* kScreenshotSavedCaption = "温控屏幕截图";

// The update menu, offered when the suite is not installed.
inline constexpr const char* kUpdateMenuCheckText = "检查更新(&U)";
inline constexpr const char* kUpdateMenuInstallSuiteText = "升级到Kestrel（推荐）(&T)";

// Terminal messages of the GUI entry.
inline constexpr const char* kNoDisplayText =
    "caldera: 没有图形显示 (DISPLAY 和 WAYLAND_DISPLAY 均未设置), 无法打开窗口。\n";
inline constexpr const char* kUnreachableDisplayFormat = "caldera: 无法连接图形显示 \"%s\", 无法打开窗口。\n";
// The display and the reason its X server gave (in its own words).
inline constexpr const char* kRefusedDisplayFormat =
    "caldera: 图形显示 \"%s\" 拒绝了连接, 无法打开窗口 (权限不足时请检查 XAUTHORITY)。\n  X 服务器: %s\n";
inline constexpr const char* kPlatformFailedFormat = "caldera: Qt 无法打开图形显示 (%s), 无法打开窗口。\n";
// The metrics endpoint, on stderr.
inline constexpr const char* kMetricsListeningFormat = "caldera: 指标端点 http://%s/metrics\n";
inline constexpr const char* kMetricsOpenAddressFormat =
    "caldera: 指标端点监听非本机地址 %s: 它没有身份验证, 标签中含有硬盘序列号; 请用防火墙限制访问, "
    "或在前面加一个反向代理。\n";
inline constexpr const char* kMetricsListenFailedFormat = "caldera: 指标端点无法监听 %s: %s\n";
inline constexpr const char* kMetricsBadAddressFormat =
    "caldera: 指标端点地址 \"%s\" 无效 (应为 IPv4地址:端口 或 [IPv6地址]:端口)\n";
inline constexpr const char* kConsoleReadingsHint = "在终端查看实时读数: caldera --console\n";
inline constexpr const char* kNoInstanceFolderText =
    "caldera: 找不到只属于当前用户的私有文件夹 (XDG_RUNTIME_DIR, /tmp/caldera-<uid>, ~/.cache), "
    "无法保证只运行一个实例, 程序退出。\n";

// The update link in a build without the updater's public key.
inline constexpr const char* kUpdaterWithoutKeyText =
    "caldera: 此版本构建时未设置更新程序的公钥 (CALDERA_UPDATER_PUBLIC_KEY), \"检查更新\" 不下载也不启动更新程序。\n";

// The command line's help (--help).
inline constexpr const char* kHelpText =
    "用法: caldera [选项]\n"
    "\n"
    "  (无选项)                启动温度监测, 显示主窗口\n"
    "  /tray                   启动时不显示主窗口 (开机启动使用)\n"
    "  /tray /showflowwindow   同 /tray, 并显示悬浮窗口\n"
    "  -hide                   隐藏运行, 只为本套件的其他程序提供数据\n"
    "  --sensors               读取每个传感器一次, 列出找到的内容, 再按稳定标识\n"
    "                          (芯片/传感器) 列出每个芯片的每个输入及其数值、单位和界限;\n"
    "                          一个温度都没有读到时退出码为 1\n"
    "  --sensors --json        同上, 以 JSON 格式输出\n"
    "  --console               每 2 秒在终端显示实时读数及按稳定标识列出的全部传感器,\n"
    "                          直到被中断\n"
    "  --exporter [--listen 地址:端口]\n"
    "                          不需要图形显示, 在 http://地址:端口/metrics 以 Prometheus\n"
    "                          指标提供实时读数, 直到收到 SIGTERM (默认 127.0.0.1:9757;\n"
    "                          0.0.0.0:9757 这样的非本机地址对网络开放, 且没有身份验证)\n"
    "  --feed [--count N]      显示正在运行的实例的传感器数据, 每条记录一行 JSON\n"
    "                          (每 2 秒一条); 给出 N 时显示 N 条后结束。\n"
    "                          \"cpu\" 是第一个 CPU 核心 (核心 0) 的温度, 不是最热的核心\n"
    "  --message 消息号 [LPARAM]\n"
    "                          向正在运行的实例发送一条消息并显示其结果\n"
    "                          (1325 悬浮窗口是否开启, 1326 开关悬浮窗口,\n"
    "                          1330 悬浮窗口停靠位置 0-4, 1374 显示主窗口)\n"
    "  --history [--since 1h|24h|7d|30d] [--csv|--json]\n"
    "                          显示保存的历史记录 (默认最近 1 小时): 24 小时以内为\n"
    "                          每 2 秒的记录, 更早为每分钟的最低、平均和最高值;\n"
    "                          --csv 的格式与导出的相同\n"
    "  --help                  显示本说明\n"
    "  --version               显示版本\n"
    "\n"
    "环境变量:\n"
    "  CALDERA_SYSROOT         从此文件夹下读取 /proc, /sys 和 /dev\n"
    "  CALDERA_NVML_LIBRARY    代替 libnvidia-ml.so.1 加载的 NVML 库\n"
    "\n"
    "\"检查更新\" 只在配置了更新程序签名者 Ed25519 公钥的版本中下载并启动更新程序\n"
    "(cmake -DCALDERA_UPDATER_PUBLIC_KEY=<64 位十六进制数字>)。没有公钥时它不下载、\n"
    "不启动任何程序, 只在标准错误输出写一行说明。\n"
    "\n"
    "内存整理只请求内核换出本程序运行用户自己的进程的私有内存。其他用户的进程\n"
    "(以 root 运行时也是如此) 不受影响; 没有 CAP_SYS_NICE 时, 除本程序以外的进程\n"
    "都不受影响; 没有交换分区时只能换出有文件作为后备的内存页。\n"
    "\n"
    "退出码: 0 成功; 1 无法打开图形显示, 没有正在运行的实例, 输出无法写入,\n"
    "--sensors 一个温度都没有读到, 或 --history 找不到历史记录;\n"
    "2 选项或参数有误。\n";

// Terminal messages of a command line the program does not take; each
// points to --help.
inline constexpr const char* kUnknownOptionFormat = "caldera: 未知选项 %s。用法见 caldera --help\n";
inline constexpr const char* kMissingValueFormat = "caldera: %s 后面缺少%s。用法见 caldera --help\n";
inline constexpr const char* kBadValueFormat = "caldera: %s 的%s \"%s\" 无效, 应为 %s。用法见 caldera --help\n";
inline constexpr const char* kExtraArgumentFormat = "caldera: 多余的参数 \"%s\"。用法见 caldera --help\n";
inline constexpr const char* kOnlyWithFormat = "caldera: %s 只能与 %s 一起使用。用法见 caldera --help\n";
inline constexpr const char* kTwoActionsFormat = "caldera: %s 不能与 %s 同时使用。用法见 caldera --help\n";
// The values options take: what the value is called and what it must be.
struct OptionValueText {
  const char* name;
  const char* expected;
};
inline constexpr OptionValueText kCountValue = {"记录数", "0 或更大的整数"};
inline constexpr OptionValueText kListenValue = {"监听地址", "IPv4 地址:端口 或 [IPv6 地址]:端口"};
inline constexpr OptionValueText kSinceValue = {"时间范围", "1h、24h、7d 或 30d"};
inline constexpr OptionValueText kMessageNumberValue = {"消息号", "0 到 4294967295 之间的整数"};
inline constexpr OptionValueText kMessageLParamValue = {"LPARAM",
                                                        "-9223372036854775808 到 9223372036854775807 之间的整数"};

// Terminal messages of the peers of a running instance (--feed, --message).
inline constexpr const char* kNoRunningInstanceText = "caldera: 没有正在运行的 caldera 实例。\n";
inline constexpr const char* kNoReplyText = "caldera: 正在运行的实例没有回答。\n";
inline constexpr const char* kOtherUsersSocketFormat = "caldera: 套接字 %s 属于另一个用户, 不与它通信。\n";
inline constexpr const char* kFeedEndedText = "caldera: 正在运行的实例关闭了数据连接。\n";

// The output of --feed or --console cannot be written (the system's reason).
inline constexpr const char* kOutputWriteFailedFormat = "caldera: 无法写入输出 (%s), 程序结束。\n";

// Terminal lines of the history store (the file name, or the cause).
inline constexpr const char* kHistoryMovedAsideFormat = "caldera: 历史记录文件已损坏, 已移到 %s, 重新开始记录。\n";
inline constexpr const char* kHistoryNotWrittenFormat = "caldera: 历史记录无法写入 (%s), 本次运行不再记录。\n";

inline constexpr const char* kNoHistoryFormat = "caldera: 没有历史记录 (%s)。\n";

// Console view (caldera --console).
namespace console_texts {
inline constexpr const char* kCpu = "CPU温度:";
inline constexpr const char* kGpu = "显卡温度:";
inline constexpr const char* kDisk = "硬盘温度:";
inline constexpr const char* kBoard = "主板温度:";
inline constexpr const char* kUsage = "CPU使用:";
inline constexpr const char* kMemory = "内存使用:";
inline constexpr const char* kNoTemperature = "未获取到温度";
}  // namespace console_texts

// The hint that ends `--sensors` (and the console view) when no temperature
// was read; the module list and the command lines follow the texts.
inline constexpr const char* kNoTemperatureHintTitle = "提示：没有读到任何温度。";
inline constexpr const char* kNoTemperatureHintVirtual = "这台机器是虚拟机，虚拟机通常不提供温度传感器。";
inline constexpr const char* kNoTemperatureHintMaybeVirtual = "如果这是一台虚拟机，它通常不提供温度传感器。";
inline constexpr const char* kNoTemperatureHintLoadModules =
    "请加载适合本机CPU、主板和硬盘的内核模块，然后再运行一次：";
inline constexpr const char* kNoTemperatureHintMsr =
    "CPU的内核驱动已加载却仍没有温度时，可以直接读取CPU的MSR寄存器，这需要root权限：";

// Main window painting.
// The banner's version is the build's major.minor (CALDERA_TITLE_VERSION, from CMake).
inline constexpr const char* kMainWindowBanner = "Kestrel温度监测 " CALDERA_TITLE_VERSION " - Velmora";
inline constexpr const char* kFetching = "正在获取...";
inline constexpr const char* kNoSensors = "WOW,不给力的电脑, 温度探测不出。";
inline constexpr const char* kRescan = "刷新";
inline constexpr const char* kCpuUsage = "CPU使用";
inline constexpr const char* kMemoryUsage = "内存使用";
inline constexpr const char* kMemoryCleanup = "内存整理";
// The context menu of the floating strip and the tray icon.
inline constexpr const char* kMenuShowMainWindow = "显示主窗体";
inline constexpr const char* kMenuShowFloatWindow = "显示悬浮窗口";
inline constexpr const char* kMenuShowTaskWindow = "显示任务栏窗口";
inline constexpr const char* kMenuFloatOnTop = "悬浮窗口始终最前";
inline constexpr const char* kMenuFloatLock = "悬浮窗位置锁定";
inline constexpr const char* kMenuFloatBackground = "切换悬浮窗背景";
inline constexpr const char* kMenuItems[6] = {"CPU温度", "显卡温度", "硬盘温度", "主板温度", "CPU使用率", "内存使用率"};
inline constexpr const char* kMenuSettings = "温控设置";
inline constexpr const char* kMenuMoreSettings = "更多设置";
inline constexpr const char* kMenuHistory = "历史记录";
inline constexpr const char* kMenuMemoryCleanup = "内存整理";
inline constexpr const char* kMenuAlarmSound = "开启报警音";
inline constexpr const char* kMenuExit = "退出程序";
// The history's kinds in their column order: CPU, graphics card, disk, board,
// CPU usage, memory load.
inline constexpr const char* kHistoryKindTexts[6] = {"CPU", "显卡", "硬盘", "主板", "CPU使用", "内存使用"};
// The history's export columns: the time, and per minute the three folds.
inline constexpr const char* kHistoryTimeColumn = "时间";
inline constexpr const char* kHistoryFoldTexts[3] = {"最低", "平均", "最高"};
// The tab "历史记录" of "更多设置".
inline constexpr const char* kHistoryTabTitle = "历史记录";
inline constexpr const char* kHistorySwitchText = "保存历史记录 (最近24小时每2秒, 30天每分钟)";
inline constexpr const char* kHistoryClearText = "清除历史";
inline constexpr const char* kHistoryClearedText = "历史记录已清除。";
// The window "历史记录": its ranges, the export and what it says while
// reading, without rows, after an export and around "清除".
inline constexpr const char* kHistoryWindowTitle = "历史记录";
inline constexpr const char* kHistoryRangeTexts[4] = {"1小时", "24小时", "7天", "30天"};
inline constexpr const char* kHistoryExportText = "导出CSV";
inline constexpr const char* kHistoryExportFilter = "CSV 文件 (*.csv)";
inline constexpr const char* kHistoryExportFileName = "caldera-history.csv";
inline constexpr const char* kHistoryReadingText = "正在读取…";
inline constexpr const char* kHistoryNoStoreText = "还没有历史记录。";
inline constexpr const char* kHistoryEmptyText = "这段时间没有记录。";
inline constexpr const char* kHistoryExportedFormat = "已导出到 %1";
inline constexpr const char* kHistoryWindowClearText = "清除";
inline constexpr const char* kHistoryClearQuestion = "清除保存的全部历史记录吗? 清除后无法恢复。";
inline constexpr const char* kHistoryClearingText = "正在清除…";
inline constexpr const char* kHistoryNotClearedText = "历史记录无法清除: 文件不可写。";
inline constexpr const char* kHistoryExportFailedFormat = "无法写入 %1：%2";
inline constexpr const char* kMenuSensorWindow = "全部传感器";

// The window "全部传感器": the panels' sources above the tree of every
// reading, grouped by chip; names are edited in place.
inline constexpr const char* kSensorWindowTitle = "全部传感器";
inline constexpr int kSensorWindowWidth = 640;
inline constexpr int kSensorWindowHeight = 480;
inline constexpr const char* kSensorFilterHint = "筛选：名称、标签或编号";
inline constexpr const char* kSensorSourcesHeading = "面板温度来源";
inline constexpr const char* kSensorSourceAutomatic = "自动";
inline constexpr const char* kSensorColumns[5] = {"名称", "当前", "最低", "最高", "单位"};
inline constexpr const char* kSensorIdColumn = "编号";
inline constexpr const char* kSensorAsleep = "休眠";
inline constexpr const char* kSensorNoReading = "无读数";
inline constexpr const char* kSensorRenameHint = "双击名称可重命名";
// The floating strip's size in window pixels.
inline constexpr int kFloatWindowWidth = 168;
inline constexpr int kFloatWindowHeight = 23;
inline constexpr const char* kTaskbarWindowOn = "任务栏显示";
inline constexpr const char* kFloatWindowOn = "悬浮窗显示";
inline constexpr const char* kAutostartOn = "开机启动";
inline constexpr const char* kIntegratedGraphics = "当前集成显卡";
// Drawn into the statistics button picture by the picture generator.
inline constexpr const char* kStatisticsButtonText = "温度统计";
// Panel labels in the order CPU, graphics card, disk, board.
inline constexpr const char* kPanelLabels[4] = {"CPU", "显卡", "硬盘", "主板"};
// Links along the bottom edge, left to right.
inline constexpr const char* kLinkTexts[4] = {"检查更新", "提点建议", "Kestrel官网", "Velmora官网"};
// Statistics pop-out lines, CPU, graphics card, disk, board: maximum, minimum, average.
inline constexpr const char* kStatisticsFormats[4] = {
    "CPU：最高  %.0f℃   最低  %.0f℃   平均：%.0f℃",
    "显卡：最高  %.0f℃   最低  %.0f℃   平均：%.0f℃",
    "硬盘：最高  %.0f℃   最低  %.0f℃   平均：%.0f℃",
    "主板：最高  %.0f℃   最低  %.0f℃   平均：%.0f℃",
};
// Temperature axis, top to bottom, and time axis, left to right.
inline constexpr const char* kTemperatureAxis[5] = {"100℃", "75℃", "50℃", "25℃", "0℃"};
inline constexpr const char* kTimeAxis[6] = {"5min", "4min", "3min", "2min", "1min", "当前"};

// The settings dialog. Its controls' texts by control id; the layout is in
// ui/settings_dialog_layout.h.
inline constexpr const char* kSettingsDialogTitle = "Kestrel温度监测设置";
inline constexpr int kSettingsDialogWidthUnits = 391;  // dialog units
inline constexpr int kSettingsDialogHeightUnits = 332;
// Shown in the alarm file field while the built-in sound is chosen.
inline constexpr const char* kDefaultAlarmLabel = "默认警戒音";
inline constexpr const char* kAlarmFileFilter = "音乐文件 (*.wav)";

struct ControlText {
  int id;
  const char* text;
};
inline constexpr ControlText kSettingsDialogTexts[] = {
    {1050, "温度曲线颜色设置"},
    {1039, "CPU温度颜色"},
    {1040, "显卡温度颜色"},
    {1045, "硬盘温度颜色"},
    {1046, "主板温度颜色"},
    {1041, "颜色设置"},
    {1043, "颜色设置"},
    {1042, "颜色设置"},
    {1044, "颜色设置"},
    {1051, "温度范围设置-进度条颜色、声音设置"},
    {1047, "正常温度值(℃)"},
    {1049, "警戒温度值(℃)"},
    {1056, "CPU使用率、内存使用率设置"},
    {1054, "警戒使用率(%)"},
    {1060, "颜色设置"},
    {1057, "较高使用率(%)"},
    {1059, "颜色设置"},
    {1048, "正常使用率(%)"},
    {1058, "颜色设置"},
    {-1, "其他设置"},
    {1078, "允许将悬浮窗拖动任务栏上方位置"},
    {1079, "全屏游戏或视频时自动隐藏悬浮窗"},
    {1070, "开启报警音"},
    {1080, "更多设置..."},
    {1068, "报警音设置（超过警戒值温度）"},
    {1062, "浏览..."},
    {1063, "试听"},
    {1026, "开启内存整理"},
    {1071, "定时整理"},
    {1073, "分"},
    {1074, "内存使用率超过(%)"},
    {1077, "时，自动整理"},
    {1025, "整理内存时同时清空剪贴板"},
    {1064, "任务栏、悬浮窗显示信息切换时间"},
    {1069, "秒"},
    {1052, "恢复默认值"},
    {1053, "确  定"},
};

// Alarm sound. kDefaultAlarmLabel above stands for the built-in sound
// wherever a sound path is used.
// A chosen sound file that is not a playable WAV file (missing, not a file,
// too large, not PCM WAVE data): the alarm uses the built-in sound instead,
// the audition plays nothing. The path is the stored one.
inline constexpr const char* kAlarmSoundUnusableFormat = "报警音文件%s无法播放，报警时将使用默认警戒音";
inline constexpr const char* kAlarmSoundUnusableCaption = "Kestrel温控";
// The desktop notice when the alarm raises (a line per reading over its
// limit: kind, value, limit) and when it clears.
inline constexpr const char* kAlarmNoticeSummary = "Kestrel温度监测: 已达到警戒值";
inline constexpr const char* kAlarmNoticeTemperatureFormat = "%s 温度 %.0f℃，超过警戒值 %d℃";
inline constexpr const char* kAlarmNoticeMemoryFormat = "内存使用率 %d%%，超过警戒值 %d%%";
inline constexpr const char* kAlarmClearedSummary = "Kestrel温度监测: 报警已解除";
inline constexpr const char* kAlarmClearedBody = "读数已回到警戒值以下";
// The "fan stopped" alarm: a marked fan (its name) at 0 RPM after it was
// turning; on clear, turning again, or gone from the readings or unmarked.
inline constexpr const char* kAlarmNoticeFanStoppedFormat = "风扇 %s 已停转";
inline constexpr const char* kAlarmClearedFanTurningFormat = "风扇 %s 已恢复转动";
inline constexpr const char* kAlarmClearedFanReleasedFormat = "风扇 %s 已解除报警";
// The command run on raise and clear could not be started (the command as stored, the reason).
inline constexpr const char* kAlarmCommandFailedFormat = "报警命令 %s 无法运行：%s";
inline constexpr const char* kAlarmCommandBadQuoting = "引号不成对";
inline constexpr const char* kAlarmReadingCpu = "CPU";
inline constexpr const char* kAlarmReadingGpu = "显卡";
inline constexpr const char* kAlarmReadingDisk = "硬盘";
inline constexpr const char* kAlarmReadingBoard = "主板";

// The window "更多设置": a tab per feature beyond the settings dialog.
inline constexpr const char* kMoreSettingsTitle = "更多设置";
inline constexpr const char* kMoreSettingsClose = "关闭";
// A number outside its field's range: the field's label, the range.
inline constexpr const char* kMoreSettingsRangeFormat = "%s：请输入 %d 到 %d 之间的整数";
// The alarm tab.
inline constexpr const char* kAlarmTabTitle = "报警";
inline constexpr const char* kAlarmLimitsGroup = "各硬件的警戒温度值(℃)";
inline constexpr const char* kAlarmFollowMostTemp = "跟随警戒温度值";
inline constexpr const char* kAlarmTimingGroup = "报警时机";
inline constexpr const char* kAlarmHoldLabel = "持续达到警戒值(秒)后报警";
inline constexpr const char* kAlarmMarginLabel = "低于警戒值(℃)以上才解除";
inline constexpr const char* kAlarmRecommendedFormat = "使用推荐值（%d 秒 / %d ℃）";
inline constexpr const char* kAlarmTimingHint = "默认 0 秒 / 0 ℃：达到警戒值即报警，低于警戒值即解除";
inline constexpr const char* kAlarmActionsGroup = "通知与命令";
inline constexpr const char* kAlarmNotifyBox = "报警和解除时显示桌面通知（随“开启报警音”）";
inline constexpr const char* kAlarmCommandLabel = "报警和解除时运行的命令（可选）";
inline constexpr const char* kAlarmCommandHint =
    "不经过 shell 运行，10 秒后结束；环境变量 CALDERA_ALARM_STATE、CALDERA_ALARM_KIND、CALDERA_ALARM_VALUE、"
    "CALDERA_ALARM_LIMIT";
inline constexpr const char* kAlarmCommandTooLong = "命令太长：最多 1024 个字符";
// The fans of the "fan stopped" alarm: a check box per fan of the
// inventory (its name, its id), none ticked by default.
inline constexpr const char* kAlarmFansGroup = "风扇停转报警";
inline constexpr const char* kAlarmFanItemFormat = "%s  (%s)";
inline constexpr const char* kAlarmFansHint =
    "勾选的风扇转动过后读数为 0 RPM 并持续上面的时间即报警，再次转动即解除；低负载时按设计停转的风扇请不要勾选";
inline constexpr const char* kAlarmNoFansText = "本机没有可读的风扇";
// The metrics tab.
inline constexpr const char* kMetricsTabTitle = "指标接口";
inline constexpr const char* kMetricsSwitchText = "开启 Prometheus 指标接口 (GET /metrics)";
inline constexpr const char* kMetricsListenLabel = "监听地址";
inline constexpr const char* kMetricsListenHint = "默认 127.0.0.1:9757，只有本机可以访问";
inline constexpr const char* kMetricsBadAddressText = "地址无效：应为 IPv4地址:端口 或 [IPv6地址]:端口";
inline constexpr const char* kMetricsOpenAddressText =
    "注意：这是非本机地址，接口没有身份验证，标签中含有硬盘序列号；请用防火墙限制访问，或在前面加一个反向代理。";
inline constexpr const char* kMetricsListenFailedText = "无法监听这个地址（端口已被占用或不是本机的地址）";

// Autostart entry.
inline constexpr const char* kAutostartEntryName = "Kestrel温度监测";
// The tray icon's name, the first line of its tooltip.
inline constexpr const char* kTrayIconName = "Kestrel温度监测";

// Detail pop-up: one line per reading, label on the left, value on the right.
inline constexpr int kDetailPopupWidth = 115;
inline constexpr const char* kDetailLabels[6] = {
    "CPU温度:", "显卡温度:", "硬盘温度:", "主板温度:", "CPU使用:", "内存使用:"};
inline constexpr const char* kDetailTemperatureFormat = " %.0f ℃";
inline constexpr const char* kDetailUsageFormat = " %.0f %%";

// Notice pop-up, shown beside the main window on a machine with several graphics adapters.
inline constexpr int kNoticeWidth = 258;
inline constexpr int kNoticeHeight = 142;
inline constexpr const char* kNoticeText =
    "智能监控提示：\n\r当前机器有多个显卡，当您在看视频或玩游戏时系统会自动切换为独立显卡，温控会自动进行切换并获取独显"
    "温度。";
inline constexpr const char* kNoticeAcknowledge = "我知道啦";
inline constexpr const char* kNoticeNeverAgain = "不再提示";

// Graphics tip, shown once when no graphics-card temperature could be read.
// The texts name no system version: the tip is about the driver alone.
inline constexpr const char* kGraphicsTipTitle = "Kestrel温度监测 - 显卡温度提示";
inline constexpr const char* kGraphicsTipLines[3] = {
    "当前系统未检测到显卡温度",
    "若为独立显卡，请到相应显卡的官网下载最新的显卡驱动",
    "系统自带的驱动在某些机器上会显示不出显卡温度",
};
inline constexpr const char* kGraphicsTipNvidia = "前往Nvidia官网";
inline constexpr const char* kGraphicsTipAmd = "前往ATI官网";
inline constexpr const char* kGraphicsTipCancel = "取消";

}  // namespace caldera
