// The wire protocol of the skin hosts and the user-interface thread's message loop.

#include "platform/skin/JsonSkinHost.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/skin/IsoTime.h"

namespace pgv::platform::skin {
namespace {

using Json = nlohmann::ordered_json;

// No indentation gives one line per event; replace substitutes invalid UTF-8 bytes instead of
// throwing.
std::string encode(const Json& event) {
  // Program texts are UTF-8 already; a stray invalid byte must not cost the whole event.
  return event.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Diagnostics name the input, shortened: a huge line must not become a huge diagnostic.
std::string excerpt(const std::string& line) {
  // A 100-byte line gives its first 80 bytes plus "..."; control bytes and every byte of a
  // multibyte UTF-8 character show as '?'.
  constexpr std::size_t kMax = 80;
  std::string out;
  for (std::size_t i = 0; i < line.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  if (line.size() > kMax) out += "...";
  return out;
}

}  // namespace

// One decoded input line; which fields are filled depends on kind, and answer stays empty for a
// null answer.
struct JsonSkinHost::Message {
  enum class Kind { Command, Variable, Answer, Tray, Tick, Clock, List } kind = Kind::Command;
  std::string window;  // Command, Variable
  std::string name;    // the command, the variable, the tray action, the timer, the time
  std::string value;   // the command's argument, the variable's value, the tray menu item
  std::optional<std::string> answer;
  int button = 0;
};

// One level of the waits_ stack; it lives in the frame of showModal or ask and is popped by their
// guard, also when an exception leaves.
struct JsonSkinHost::Wait {
  enum class Kind { Modal, Ask } kind;
  Window* window = nullptr;  // Modal
  bool answered = false;     // Ask
  std::optional<std::string> answer;
};

// running keeps a tick from being handled again by a nested loop while the listener is still
// handling it.
struct JsonSkinHost::Timer {
  std::string name;
  std::chrono::milliseconds interval{0};
  std::chrono::steady_clock::time_point next;
  bool running = false;
};

// One window: its control's variables as the skin holds them, and whether it is shown.
class JsonSkinHost::Window : public SkinControl {
 public:
  Window(JsonSkinHost& host, std::string name, SkinCommandListener& listener)
      : host_(host), name_(std::move(name)), listener_(listener) {}
  // The host keeps only raw pointers, so a destroyed window must leave windows_ before newestShown
  // could reach it.
  ~Window() override { host_.forget(this); }

  const std::string& windowName() const override { return name_; }

  void LoadMovie(int /*layer*/, const std::string& url) override {
    host_.emit(encode(Json{{"ev", "load"}, {"win", name_}, {"movie", url}}));
  }
  void SetVariable(const std::string& name, const std::string& value) override {
    // The mirror is updated first, so GetVariable answers at once without asking the skin.
    variables_[name] = value;
    host_.emit(encode(Json{{"ev", "set"}, {"win", name_}, {"name", name}, {"value", value}}));
  }
  std::string GetVariable(const std::string& name) override {
    const auto it = variables_.find(name);
    // Names the skin never set read as empty.
    return it == variables_.end() ? std::string() : it->second;
  }
  void TGotoFrame(const std::string& target, int frame) override {
    host_.emit(encode(Json{{"ev", "goto"}, {"win", name_}, {"target", target}, {"frame", frame}}));
  }
  // The skin scales itself; size and zoom are not part of the protocol.
  void Zoom(int /*percent*/) override {}
  void setSize(int /*width*/, int /*height*/) override {}

  void show(bool activate) override {
    shown_ = true;
    host_.emit(encode(Json{{"ev", "show"}, {"win", name_}, {"modal", false}, {"activate", activate}}));
  }
  void showModal() override {
    shown_ = true;
    host_.emit(encode(Json{{"ev", "show"}, {"win", name_}, {"modal", true}, {"activate", true}}));
    // The wait is pushed after the show event, so the idle that follows it names this window as
    // waiting.
    Wait wait{Wait::Kind::Modal, this};
    host_.waits_.push_back(&wait);
    struct Pop {
      std::vector<Wait*>& waits;
      ~Pop() { waits.pop_back(); }
    } pop{host_.waits_};
    // Makes sure an idle with "waiting" goes out before the nested loop blocks, even if nothing
    // else has been input.
    host_.inputSinceIdle_ = true;
    // Nested loop: input for other windows is held by mustHold until hide clears shown_.
    host_.waitUntil([this] { return !shown_; });
  }
  void hide() override {
    shown_ = false;
    host_.emit(encode(Json{{"ev", "hide"}, {"win", name_}}));
  }
  bool visible() const override { return shown_; }
  void place(int left, int top, bool topmost) override {
    host_.emit(encode(Json{{"ev", "move"}, {"win", name_}, {"left", left}, {"top", top}, {"topmost", topmost}}));
  }
  // The skin draws and moves its own windows.
  void beginDrag() override {}
  bool installContextMenuFilter() override { return false; }
  void removeContextMenuFilter() override {}

  // Changes from the skin update only the mirror and emit nothing, unlike SetVariable, so they are
  // not echoed back.
  void skinSets(const std::string& name, const std::string& value) { variables_[name] = value; }
  SkinCommandListener& listener() { return listener_; }

 private:
  JsonSkinHost& host_;
  std::string name_;
  SkinCommandListener& listener_;
  std::map<std::string, std::string> variables_;
  bool shown_ = false;
};

// The shell services: asks and notices of the protocol.
class JsonSkinHost::HostShell : public Shell {
 public:
  explicit HostShell(JsonSkinHost& host) : host_(host) {}

  void shellExecute(std::string_view verb, std::string_view target, int show) override {
    host_.emit(encode(Json{{"ev", "shell"}, {"verb", verb}, {"target", target}, {"show", show}}));
  }
  void runCommandLine(std::string_view commandLine, int show) override {
    host_.emit(encode(Json{{"ev", "shell"}, {"verb", "run"}, {"target", commandLine}, {"show", show}}));
  }
  // Both block in a nested loop until the skin answers; a null answer gives no value.
  std::optional<std::string> browseForFolder() override { return host_.ask("folder", nullptr); }
  std::optional<std::string> openFileDialog() override { return host_.ask("file", nullptr); }
  void messageBox(std::string_view text) override {
    host_.emit(encode(Json{{"ev", "notice"}, {"text", text}}));
  }
  std::optional<std::string> inputBox(std::string_view prompt) override {
    const std::string text(prompt);
    return host_.ask("input", &text);
  }
  // The skin's windows are the only windows there are.
  bool topLevelWindowExists(std::string_view /*title*/) override { return false; }

 private:
  JsonSkinHost& host_;
};

JsonSkinHost::JsonSkinHost(JsonSkinHostOptions options)
    : options_(options), shell_(std::make_unique<HostShell>(*this)) {}

JsonSkinHost::~JsonSkinHost() = default;

// ---- transport side -------------------------------------------------------------

void JsonSkinHost::postLines(std::vector<std::string> lines) {
  {
    // Only the queue is locked; the notify comes after the lock is released, and one notify is
    // enough for the single loop thread.
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& line : lines) incoming_.push_back(Input{Input::Kind::Line, std::move(line)});
  }
  arrived_.notify_one();
}

void JsonSkinHost::postEndOfInput() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(Input{Input::Kind::End, {}});
  }
  arrived_.notify_one();
}

void JsonSkinHost::postDiagnostic(std::string text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(Input{Input::Kind::Diagnostic, std::move(text)});
  }
  arrived_.notify_one();
}

void JsonSkinHost::writeDiagnostic(const std::string& text) {
  // Each diagnostic is flushed at once, so it is not lost when the process exits.
  std::fprintf(stderr, "purgavia: %s\n", text.c_str());
  std::fflush(stderr);
}

void JsonSkinHost::terminate(int code) {
  // Flushes every C stream before exiting, so events still buffered reach the skin.
  std::fflush(nullptr);
  std::exit(code);
}

// ---- SkinHost -------------------------------------------------------------------

std::unique_ptr<SkinControl> JsonSkinHost::createWindow(const std::string& name, SkinCommandListener& listener) {
  auto window = std::make_unique<Window>(*this, name, listener);
  // The caller owns the window; the host keeps a raw pointer, which the window's destructor
  // removes.
  windows_.push_back(window.get());
  return window;
}

void JsonSkinHost::setMousePointer(MousePointer pointer) {
  // Every pointer other than Busy is sent as "arrow".
  emit(encode(Json{{"ev", "cursor"}, {"value", pointer == MousePointer::Busy ? "busy" : "arrow"}}));
}

void JsonSkinHost::setTray(bool inTray, const std::string& tip) {
  // Remembered so that deliverTray refuses tray input while no icon is shown.
  inTray_ = inTray;
  emit(encode(Json{{"ev", "tray"}, {"intray", inTray}, {"tip", tip}}));
}

void JsonSkinHost::popupMenu(const std::vector<MenuItem>& items) {
  Json list = Json::array();
  for (const auto& item : items) list.push_back(Json{{"item", item.id}, {"caption", item.caption}});
  emit(encode(Json{{"ev", "menu"}, {"items", list}}));
}

void JsonSkinHost::screenArea(int& width, int& height) {
  width = options_.screenWidth;
  height = options_.screenHeight;
}

Shell& JsonSkinHost::shell() { return *shell_; }

void JsonSkinHost::startTimer(const std::string& name, int intervalMs) {
  // A zero or negative interval becomes 1 ms; restarting a known name resets its interval and
  // deadline instead of adding a duplicate.
  const auto interval = std::chrono::milliseconds(intervalMs > 0 ? intervalMs : 1);
  for (auto& timer : timers_) {
    if (timer.name == name) {
      timer.interval = interval;
      timer.next = std::chrono::steady_clock::now() + interval;
      return;
    }
  }
  timers_.push_back(Timer{name, interval, std::chrono::steady_clock::now() + interval, false});
}

void JsonSkinHost::pump() {
  // Handles everything ready without blocking and returns once nothing is.
  while (processNext(false)) {
  }
}

void JsonSkinHost::run() {
  // Never returns; the program leaves only through end.
  for (;;) processNext(true);
}

void JsonSkinHost::end(int code) {
  // The hook and the exit event happen only once, even when end is reached again from inside the
  // hook; every call still terminates.
  if (!ending_) {
    ending_ = true;
    if (endHook_) {
      try {
        endHook_();
      } catch (const std::exception& e) {
        // A failing hook is reported, and the exit event is still sent.
        diagnostic(std::string("while ending: ") + e.what());
      }
    }
    emit(encode(Json{{"ev", "exit"}, {"code", code}}));
  }
  terminate(code);
  std::_Exit(code);  // in case a transport's terminate came back
}

// ---- events ---------------------------------------------------------------------

void JsonSkinHost::emit(const std::string& json) {
  // The count lets fireDueTimer tell whether a tick emitted anything.
  ++eventsEmitted_;
  writeEvent(json);
}

void JsonSkinHost::emitIdle() {
  if (waits_.empty()) {
    emit(encode(Json{{"ev", "idle"}}));
    return;
  }
  const Wait& top = *waits_.back();
  // The idle names the innermost wait: "ask" for a question, otherwise the modal window's name.
  const std::string waiting = top.kind == Wait::Kind::Ask ? "ask" : top.window->windowName();
  emit(encode(Json{{"ev", "idle"}, {"waiting", waiting}}));
}

void JsonSkinHost::diagnostic(const std::string& text) { writeDiagnostic(text); }

// ---- the loop ---------------------------------------------------------------------

// Handles one thing: held input that may go now, a due timer, or new input. Returns
// false when there was nothing (only when not blocking, or when a timer became due).
bool JsonSkinHost::processNext(bool block) {
  // Held input goes first, so messages freed when a wait ended are handled before timers and
  // before newer input.
  if (deliverHeld()) return true;
  if (fireDueTimer()) return true;
  Input input;
  if (!takeInput(input, block)) return false;
  handleInput(input);
  return true;
}

void JsonSkinHost::waitUntil(const std::function<bool()>& done) {
  while (!done()) processNext(true);
}

bool JsonSkinHost::deliverHeld() {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    // Still blocked by the current waits; later held messages may go.
    if (mustHold(*it)) continue;
    Message message = std::move(*it);
    // Erased before delivery, since delivering may run a nested loop that changes held_; at most
    // one message goes per call.
    held_.erase(it);
    if (causesIdle(message)) inputSinceIdle_ = true;
    deliver(message);
    return true;
  }
  return false;
}

bool JsonSkinHost::fireDueTimer() {
  // With manual timers or no listener, timers never fire by the clock.
  if (options_.manualTimers || !listener_) return false;
  const auto now = std::chrono::steady_clock::now();
  for (auto& timer : timers_) {
    if (timer.running || timer.next > now) continue;
    // Like a window timer, a late tick is not made up for.
    timer.next = now + timer.interval;
    timer.running = true;
    // Copied because the listener may start a timer, and push_back may reallocate timers_ and
    // invalidate this reference; the flag is reset by name below for the same reason.
    const std::string name = timer.name;
    const std::uint64_t emittedBefore = eventsEmitted_;
    try {
      listener_->timer(name);
    } catch (const std::exception& e) {
      diagnostic("timer " + name + " failed: " + e.what());
    }
    for (auto& t : timers_) {
      if (t.name == name) t.running = false;
    }
    // What the tick showed (the memory display, twice a second) is done: the skin hears
    // it as after input, so that its "everything is done" state does not stay cleared.
    if (eventsEmitted_ != emittedBefore) inputSinceIdle_ = true;
    return true;
  }
  return false;
}

std::chrono::steady_clock::time_point JsonSkinHost::nextTimerDeadline() const {
  auto next = std::chrono::steady_clock::time_point::max();
  // Running timers are left out; max means no deadline.
  if (options_.manualTimers || !listener_) return next;
  for (const auto& timer : timers_) {
    if (!timer.running && timer.next < next) next = timer.next;
  }
  return next;
}

bool JsonSkinHost::takeInput(Input& input, bool block) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!incoming_.empty()) {
      input = std::move(incoming_.front());
      incoming_.pop_front();
      return true;
    }
  }
  // Idle work happens only when the queue is empty and the loop is about to block.
  if (!block) return false;
  // Everything the input caused is done: save, then tell the skin.
  if (idleHook_) {
    try {
      idleHook_();
    } catch (const std::exception& e) {
      diagnostic(e.what());
    }
  }
  // Sent only when something happened since the last idle.
  if (inputSinceIdle_) {
    inputSinceIdle_ = false;
    emitIdle();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Computed under the lock; wait_until returning false means a timer became due with no input,
  // and the next call fires it.
  const auto deadline = nextTimerDeadline();
  if (deadline == std::chrono::steady_clock::time_point::max()) {
    arrived_.wait(lock, [this] { return !incoming_.empty(); });
  } else if (!arrived_.wait_until(lock, deadline, [this] { return !incoming_.empty(); })) {
    return false;
  }
  input = std::move(incoming_.front());
  incoming_.pop_front();
  return true;
}

void JsonSkinHost::handleInput(const Input& input) {
  switch (input.kind) {
    case Input::Kind::End:
      // End of input ends the program with code 0.
      end(0);
      return;
    case Input::Kind::Diagnostic:
      inputSinceIdle_ = true;
      diagnostic("skin input ignored: " + input.text);
      return;
    case Input::Kind::Line:
      break;
  }
  auto message = decode(input.text);
  // An undecodable line is input that needs an idle; a variable or a listing is not.
  if (!message || causesIdle(*message)) inputSinceIdle_ = true;
  if (!message) return;
  if (mustHold(*message)) {
    // Held messages keep their arrival order; deliverHeld takes the first one free.
    held_.push_back(std::move(*message));
    return;
  }
  deliver(*message);
}

std::optional<JsonSkinHost::Message> JsonSkinHost::decode(const std::string& line) {
  auto refuse = [&](const std::string& why) {
    diagnostic("skin input ignored: " + why + ": " + excerpt(line));
    return std::optional<Message>();
  };
  Json j;
  try {
    // Any parse error is refused, with an excerpt of the line.
    j = Json::parse(line);
  } catch (const std::exception&) {
    return refuse("not JSON");
  }
  if (!j.is_object()) return refuse("not a JSON object");

  auto text = [&](const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };

  Message m;
  // The first key present, in the order cmd, var, answer, tray, tick, list, clock, sets the kind;
  // an object with both "cmd" and "var" is a command.
  if (j.contains("cmd")) {
    m.kind = Message::Kind::Command;
    if (!text("win", m.window)) return refuse("\"win\" missing or not a text");
    if (!text("cmd", m.name)) return refuse("\"cmd\" is not a text");
    // "args" is optional; without it the argument is empty.
    if (j.contains("args") && !text("args", m.value)) return refuse("\"args\" is not a text");
    return m;
  }
  if (j.contains("var")) {
    m.kind = Message::Kind::Variable;
    if (!text("win", m.window)) return refuse("\"win\" missing or not a text");
    if (!text("var", m.name)) return refuse("\"var\" is not a text");
    if (!text("value", m.value)) return refuse("\"value\" missing or not a text");
    return m;
  }
  if (j.contains("answer")) {
    m.kind = Message::Kind::Answer;
    const auto& answer = j["answer"];
    // A null answer is a cancel and leaves answer empty.
    if (answer.is_string()) m.answer = answer.get<std::string>();
    else if (!answer.is_null()) return refuse("\"answer\" is neither a text nor null");
    return m;
  }
  if (j.contains("tray")) {
    m.kind = Message::Kind::Tray;
    if (!text("tray", m.name)) return refuse("\"tray\" is not a text");
    // "restore" needs no more fields, "click" an integer "button", "menu" a text "item".
    if (m.name == "restore") return m;
    if (m.name == "click") {
      const auto it = j.find("button");
      if (it == j.end() || !it->is_number_integer()) return refuse("\"button\" missing or not a number");
      m.button = it->get<int>();
      return m;
    }
    if (m.name == "menu") {
      if (!text("item", m.value)) return refuse("\"item\" missing or not a text");
      return m;
    }
    return refuse("unknown tray event");
  }
  if (j.contains("tick")) {
    m.kind = Message::Kind::Tick;
    if (!text("tick", m.name)) return refuse("\"tick\" is not a text");
    return m;
  }
  if (j.contains("list")) {
    m.kind = Message::Kind::List;
    if (!text("list", m.name)) return refuse("\"list\" is not a text");
    return m;
  }
  if (j.contains("clock")) {
    m.kind = Message::Kind::Clock;
    if (!text("clock", m.name)) return refuse("\"clock\" is not a text");
    return m;
  }
  return refuse("unknown message");
}

// A variable the skin changed is only kept in the window's mirror: the program does
// nothing for it, so it is covered by the idle of the input that follows it. Everything
// else, bad input included, is followed by an idle.
// A listing is answered by its own event and changes nothing: it causes no idle either.
bool JsonSkinHost::causesIdle(const Message& message) {
  // {"var": ...} and {"list": ...} return false; commands, answers, tray, ticks and clock changes
  // return true.
  return message.kind != Message::Kind::Variable && message.kind != Message::Kind::List;
}

// While a modal box waits only its own window takes input; while a question waits, no
// window does. Ticks and clock changes are not a window's input and always go through.
bool JsonSkinHost::mustHold(const Message& message) const {
  // Nothing waits, so nothing is held.
  if (waits_.empty()) return false;
  const Wait& top = *waits_.back();
  switch (message.kind) {
    case Message::Kind::Tick:
    case Message::Kind::Clock:
    case Message::Kind::List:
      return false;
    case Message::Kind::Answer:
      // An answer is held while a question waits below a modal on top, until the modal ends; with
      // no question waiting it passes, and deliver reports it.
      if (top.kind == Wait::Kind::Ask) return false;
      for (const Wait* wait : waits_) {
        if (wait->kind == Wait::Kind::Ask) return true;
      }
      return false;
    case Message::Kind::Tray:
      // Tray input is held while anything waits.
      return true;
    case Message::Kind::Command:
    case Message::Kind::Variable:
      // A command for another window is held until the modal box closes.
      return top.kind == Wait::Kind::Ask || message.window != top.window->windowName();
  }
  return false;
}

void JsonSkinHost::deliver(const Message& message) {
  try {
    switch (message.kind) {
      case Message::Kind::Command:
      case Message::Kind::Variable:
        deliverToWindow(message);
        return;
      case Message::Kind::Answer:
        // Only the innermost question takes the answer; setting answered ends the nested loop in
        // ask.
        if (waits_.empty() || waits_.back()->kind != Wait::Kind::Ask) {
          diagnostic("skin input ignored: no question is waiting for an answer");
          return;
        }
        waits_.back()->answered = true;
        waits_.back()->answer = message.answer;
        return;
      case Message::Kind::Tray:
        deliverTray(message);
        return;
      case Message::Kind::Tick:
        deliverTick(message);
        return;
      case Message::Kind::Clock:
        deliverClock(message);
        return;
      case Message::Kind::List:
        deliverListing(message);
        return;
    }
  } catch (const std::exception& e) {
    // A handler that failed must not take the host down with it.
    diagnostic(std::string("handling skin input failed: ") + e.what());
  }
}

void JsonSkinHost::deliverToWindow(const Message& message) {
  // Input goes to the newest shown window of that name; hidden windows get none.
  Window* window = newestShown(message.window);
  if (!window) {
    // Variables do not set this in handleInput, so a bad one is covered here.
    inputSinceIdle_ = true;  // bad input: answered by an idle like any other
    diagnostic("skin input ignored: " +
               (anyNamed(message.window) ? "window \"" + message.window + "\" is not shown"
                                         : "no window \"" + message.window + "\""));
    return;
  }
  if (message.kind == Message::Kind::Variable) {
    window->skinSets(message.name, message.value);
    return;
  }
  window->listener().FSCommand(message.name, message.value);
}

void JsonSkinHost::deliverTray(const Message& message) {
  // Refused while no tray icon is shown or no listener is set.
  if (!inTray_ || !listener_) {
    diagnostic("skin input ignored: the tray icon is not shown");
    return;
  }
  if (message.name == "restore") listener_->trayRestore();
  else if (message.name == "click") listener_->trayMouse(message.button);
  else listener_->trayMenuItem(message.value);
}

void JsonSkinHost::deliverTick(const Message& message) {
  // Ticks from the skin work only with manual timers.
  if (!options_.manualTimers) {
    diagnostic("skin input ignored: timers tick by themselves (start with --timers manual)");
    return;
  }
  for (auto& timer : timers_) {
    if (timer.name != message.name) continue;
    // A tick for a timer already running, or with no listener, is dropped without a diagnostic.
    if (timer.running || !listener_) return;
    timer.running = true;
    try {
      listener_->timer(message.name);
    } catch (...) {
      // The flag is reset before rethrowing, so deliver reports the failure and the timer can tick
      // again.
      timer.running = false;
      throw;
    }
    // Reset by name again, since the listener may have grown timers_.
    for (auto& t : timers_) {
      if (t.name == message.name) t.running = false;
    }
    return;
  }
  diagnostic("skin input ignored: no timer \"" + message.name + "\" is running");
}

void JsonSkinHost::deliverClock(const Message& message) {
  // Only with a settable clock; the text must parse as a local time.
  if (!options_.settableClock) {
    diagnostic("skin input ignored: the clock can be set only with --clock");
    return;
  }
  const auto time = parseIsoLocalTime(message.name);
  if (!time) {
    diagnostic("skin input ignored: not a time of the form YYYY-MM-DDTHH:MM:SS: " + excerpt(message.name));
    return;
  }
  options_.settableClock->setLocalTime(*time);
}

void JsonSkinHost::deliverListing(const Message& message) {
  FolderListing listing;
  // Without a hook, a default FolderListing is sent; the listing event goes out either way.
  if (listingHook_) listing = listingHook_(message.name);
  emit(encode(Json{{"ev", "listing"},
                   {"path", message.name},
                   {"found", listing.found},
                   {"folders", listing.folders},
                   {"files", listing.files}}));
}

void JsonSkinHost::setStaysInBackground(bool stays) {
  // Only changes are emitted.
  if (stays == staysInBackground_) return;
  staysInBackground_ = stays;
  emit(encode(Json{{"ev", "background"}, {"stay", stays}}));
}

std::optional<std::string> JsonSkinHost::ask(std::string_view kind, const std::string* prompt) {
  Json event{{"ev", "ask"}, {"kind", kind}};
  if (prompt) event["prompt"] = *prompt;
  emit(encode(event));
  Wait wait{Wait::Kind::Ask};
  // The wait lives in this frame; the guard pops it when ask leaves, also by an exception.
  waits_.push_back(&wait);
  struct Pop {
    std::vector<Wait*>& waits;
    ~Pop() { waits.pop_back(); }
  } pop{waits_};
  // Makes sure an idle with "waiting":"ask" goes out before the nested loop blocks.
  inputSinceIdle_ = true;
  waitUntil([&wait] { return wait.answered; });
  return wait.answer;
}

// ---- windows --------------------------------------------------------------------

JsonSkinHost::Window* JsonSkinHost::newestShown(const std::string& name) const {
  // Searched newest first.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->windowName() == name && (*it)->visible()) return *it;
  }
  return nullptr;
}

bool JsonSkinHost::anyNamed(const std::string& name) const {
  for (const Window* window : windows_) {
    if (window->windowName() == name) return true;
  }
  return false;
}

void JsonSkinHost::forget(Window* window) {
  // Removes every occurrence of the pointer.
  std::erase(windows_, window);
}

}  // namespace pgv::platform::skin
