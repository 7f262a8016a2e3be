#pragma once
// The one way the program shows a message to the user: a modal box with a
// fixed text, caption and icon. The window side implements it; any layer may
// raise a message through it, from any thread.
#include <functional>
#include <string_view>

namespace caldera {

enum class MessageIcon { kError, kWarning, kInformation };

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // On the UI thread the box is modal and this returns once it is closed;
  // from another thread the box is queued for the UI thread and this returns
  // at once.
  virtual void Show(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
  // A modal question with Yes and No; true for Yes. Only the UI thread can
  // wait for an answer: from any other thread nothing is shown and the answer
  // is No.
  virtual bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
};

// The same seam as a plain function, for layers that hold no window object.
using ShowUserMessage = std::function<void(std::string_view text, std::string_view caption, MessageIcon icon)>;

inline ShowUserMessage ShowThrough(IMessageBox& box) {
  return [&box](std::string_view text, std::string_view caption, MessageIcon icon) { box.Show(text, caption, icon); };
}

}  // namespace caldera
