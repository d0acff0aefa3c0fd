// The skin message box and the matching of its buttons.

#include "shell/MessageBox.h"

#include <memory>

#include "shell/Arguments.h"
#include "shell/Program.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

// What a matched button does in onCommand. Yes and No store true or false under the row's title
// key, where answer() reads them. Cancel sets ExitCancelled. EndProgram ends the program. Nothing
// only closes the box.
enum class Effect { Nothing, Yes, No, Cancel, EndProgram };

// The buttons a box can be answered with: title key, label key, what the answer does.
// The first row whose title and label texts match the pressed button applies.
struct AnswerRow {
  const char* title;
  const char* label;
  Effect effect;
};

// Rows are tried in order and only the first match acts. The same label key means different things
// under different titles: msg19 is a Cancel only under msg26. msg29 closes with msg18 but records
// an answer with msg20 or msg21.
constexpr AnswerRow kAnswerRows[] = {
    {"msg4", "msg18", Effect::Nothing},  {"msg31", "msg18", Effect::Nothing}, {"msg29", "msg18", Effect::Nothing},
    {"msg30", "msg20", Effect::Yes},     {"msg30", "msg21", Effect::No},      {"msg33", "msg20", Effect::Yes},
    {"msg33", "msg21", Effect::No},      {"msg32", "msg20", Effect::Yes},     {"msg32", "msg21", Effect::No},
    {"msg27", "msg20", Effect::Yes},     {"msg27", "msg21", Effect::No},      {"msg28", "msg20", Effect::Yes},
    {"msg28", "msg21", Effect::No},      {"msg29", "msg20", Effect::Yes},     {"msg29", "msg21", Effect::No},
    {"msg26", "msg20", Effect::Yes},     {"msg26", "msg21", Effect::No},      {"msg26", "msg19", Effect::Cancel},
    {"msg26", "msg14", Effect::EndProgram}, {"msg36", "msg20", Effect::Yes},  {"msg36", "msg21", Effect::No},
    {"msg36", "msg18", Effect::Nothing}, {"msg38", "msg21", Effect::No},      {"msg38", "msg20", Effect::Yes},
    {"msgNotFound", "msg18", Effect::Nothing}, {"msgDeleteByType", "msg20", Effect::Yes},
    {"msgDeleteByType", "msg21", Effect::No},
};

constexpr int kWidth = 335;
constexpr int kHeight = 140;

}  // namespace

// One shown box: its window, whose commands are the pressed buttons.
class MessageBox::Box : public platform::SkinCommandListener {
 public:
  // The box creates its window with itself as the listener, so each pressed button reaches
  // owner_.onCommand together with this box, whose window gets hidden.
  Box(MessageBox& owner, platform::SkinHost& host) : owner_(owner), window_(host.createWindow("msgboxWindow", *this)) {}
  void FSCommand(const std::string& command, const std::string& args) override { owner_.onCommand(*this, command, args); }
  platform::SkinControl& window() { return *window_; }

 private:
  MessageBox& owner_;
  std::unique_ptr<platform::SkinControl> window_;
};

MessageBox::MessageBox(Program& program) : program_(program) {}

// Icons_ picks the frame of the "sign" sprite. buttons_ 1 gives one middle msg18 button, 2 gives
// msg20 and msg21, and 3 or 7 give those two plus msg19. Any other value sets no button frame or
// labels. The Box is a local, so its window lives only until ShowMsg returns; callers read the
// result afterwards through answer() or ExitCancelled.
void MessageBox::ShowMsg(const std::string& message_, const std::string& title_, int Icons_, int buttons_) {
  Texts& texts = *program_.texts;
  Box box(*this, program_.host);
  platform::SkinControl& fl1 = box.window();
  fl1.setSize(kWidth, kHeight);
  fl1.LoadMovie(0, "\\skin\\ExternalMsg.swf");

  fl1.TGotoFrame("sign", Icons_);
  switch (buttons_) {
    case 1:
      fl1.TGotoFrame("NumberOfButtons", 0);
      fl1.SetVariable("_root.Middle", texts("msg18"));
      break;
    case 2:
      fl1.TGotoFrame("NumberOfButtons", 1);
      fl1.SetVariable("_root.Left", texts("msg20"));
      fl1.SetVariable("_root.Right", texts("msg21"));
      break;
    case 3:
    case 7:
      fl1.TGotoFrame("NumberOfButtons", 2);
      fl1.SetVariable("_root.Left", texts("msg20"));
      fl1.SetVariable("_root.Middle", texts("msg21"));
      fl1.SetVariable("_root.Right", texts("msg19"));
      break;
    default:
      break;
  }
  fl1.SetVariable("_root.title1", title_);
  fl1.SetVariable("_root.message", message_);
  fl1.showModal();
}

// The same msg4 text serves as title and message, with icon frame 2 and one button. This matches
// the {"msg4", "msg18", Nothing} row, so pressing it just closes the box.
void MessageBox::showCompletion() {
  const std::string done = program_.texts->lookup("msg4");
  ShowMsg(done, done, 2, 1);
}

// False both for a recorded No and for a title that was never answered. A later answer under the
// same title overwrites the earlier one.
bool MessageBox::answer(std::string_view titleKey) const {
  const auto it = answers_.find(titleKey);
  return it != answers_.end() && it->second;
}

// The pressed command plus its args must equal title text plus label text after both go through
// upperText. So a box titled T answered with button B must send a command and args that
// concatenate to T followed by B.
void MessageBox::onCommand(Box& box, const std::string& command, const std::string& args) {
  Texts& texts = *program_.texts;
  const std::string pressed = upperText(command + args);
  for (const AnswerRow& row : kAnswerRows) {
    if (pressed != upperText(texts(row.title) + texts(row.label))) continue;
    switch (row.effect) {
      case Effect::Nothing:
        break;
      case Effect::Yes:
        answers_[row.title] = true;
        break;
      case Effect::No:
        answers_[row.title] = false;
        break;
      case Effect::Cancel:
        ExitCancelled = true;
        break;
      case Effect::EndProgram:
        // end() is declared noreturn, so this case needs no break and the hide below is never
        // reached for it.
        program_.end();
    }
    // Every matched row, Nothing included, closes the box.
    box.window().hide();
    return;
  }
  // No row matches: the box stays open and its caller keeps waiting.
}

}  // namespace pgv::shell
