#pragma once
// Message boxes for every layer: modal on the UI thread, queued for it from
// any other thread (the sensor workers raise their few messages there).
#include <thread>

#include "model/user_message.h"
#include "ui/ui_dispatcher_qt.h"

namespace caldera {

class MessageBoxQt final : public IMessageBox {
 public:
  // Construct on the UI thread; ui must outlive the boxes it queues.
  explicit MessageBoxQt(UiDispatcherQt& ui) : ui_(ui), uiThread_(std::this_thread::get_id()) {}

  void Show(std::string_view text, std::string_view caption, MessageIcon icon) override;
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;

 private:
  UiDispatcherQt& ui_;
  std::thread::id uiThread_;
};

}  // namespace caldera
