// Valve's KeyValues text format, read by hand (see ValveKeyValues.h).

#include "platform/portable/ValveKeyValues.h"

#include <cctype>

#include "platform/Codepage.h"

namespace pgv::platform {
namespace {

// Parser::entries recurses once per nested block, so a block nested 65 levels deep fails instead
// of growing the stack further.
constexpr int kMaxDepth = 64;

bool sameName(std::string_view a, std::string_view b) { return equalsNoCase(a, b); }

// Turns the text into tokens one at a time; line_ counts newlines, including those inside quoted
// text, so Parser's messages name the line reached.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  enum class Kind { End, Open, Close, Word, Condition, Bad };
  struct Token {
    Kind kind = Kind::End;
    std::string word;
  };

  Token next() {
    skipBlanksAndComments();
    if (pos_ >= text_.size()) return {Kind::End, {}};
    const char c = text_[pos_];
    if (c == '{') return ++pos_, Token{Kind::Open, {}};
    if (c == '}') return ++pos_, Token{Kind::Close, {}};
    if (c == '"') return quoted();
    if (c == '[') return condition();
    return bare();
  }
  int line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  void skipBlanksAndComments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') ++line_, ++pos_;
      else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') ++pos_;
      else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (pos_ == 0 && text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ += 3;  // a UTF-8 mark
      else return;
    }
  }
  Token quoted() {
    std::string word;
    for (++pos_; pos_ < text_.size(); ++pos_) {
      char c = text_[pos_];
      if (c == '"') return ++pos_, Token{Kind::Word, std::move(word)};
      if (c == '\n') ++line_;
      if (c == '\\' && pos_ + 1 < text_.size()) {
        const char e = text_[++pos_];
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      word += c;
    }
    return bad("a quoted text is not closed");
  }
  // The closing ']' must be on the same line; what the brackets hold is dropped.
  Token condition() {
    const auto close = text_.find(']', pos_);
    const auto newline = text_.find('\n', pos_);
    if (close == std::string_view::npos || close > newline) return bad("a [condition] is not closed");
    pos_ = close + 1;
    return {Kind::Condition, {}};
  }
  // Never empty, since next() only gets here on a character that is not blank, a brace or a quote;
  // a '[' or "//" inside a word does not end it.
  Token bare() {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (std::isspace(static_cast<unsigned char>(c)) || c == '{' || c == '}' || c == '"') break;
      ++pos_;
    }
    return {Kind::Word, std::string(text_.substr(start, pos_ - start))};
  }
  Token bad(const char* why) {
    problem_ = why;
    return {Kind::Bad, {}};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::string problem_;
};

// Recursive descent over Reader's tokens; the first failure ends the parse and its message is
// kept.
class Parser {
 public:
  explicit Parser(std::string_view text) : reader_(text) {}

  // Entries until the end of the text (depth 0) or the closing brace of a block.
  bool entries(std::vector<KeyValues>& out, int depth) {
    if (depth > kMaxDepth) return fail("blocks are nested too deeply");
    Reader::Token token = take();
    for (;;) {
      // End of text is success only at the top level, and a '}' only inside a block, where it ends
      // this recursive call.
      if (token.kind == Reader::Kind::End) return depth == 0 || fail("a block is not closed");
      if (token.kind == Reader::Kind::Close) return depth > 0 || fail("a \"}\" closes no block");
      if (token.kind != Reader::Kind::Word) return fail("a key was expected");
      KeyValues entry;
      entry.key = std::move(token.word);
      Reader::Token value = take();
      if (value.kind == Reader::Kind::Open) {
        entry.isBlock = true;
        // The nested call consumes everything up to and including the block's closing brace.
        if (!entries(entry.children, depth + 1)) return false;
      } else if (value.kind == Reader::Kind::Word) {
        entry.value = std::move(value.word);
      } else {
        return fail("the key \"" + entry.key + "\" has no value");
      }
      out.push_back(std::move(entry));
      token = take();
      // One [condition] after a value is skipped; one placed between key and value instead ends
      // the parse with "has no value".
      if (token.kind == Reader::Kind::Condition) token = take();
    }
  }
  const std::string& error() const { return error_; }

 private:
  // A reader failure is recorded here, so when the parser then stops on the Bad token, the message
  // keeps the reader's reason.
  Reader::Token take() {
    Reader::Token token = reader_.next();
    if (token.kind == Reader::Kind::Bad) {
      fail(reader_.problem());
      token.kind = Reader::Kind::Bad;
    }
    return token;
  }
  bool fail(const std::string& why) {
    // Only the first message is kept, prefixed with the line the reader is on when it is set.
    if (error_.empty()) error_ = "line " + std::to_string(reader_.line()) + ": " + why;
    return false;
  }

  Reader reader_;
  std::string error_;
};

}  // namespace

bool KeyValues::is(std::string_view name) const { return sameName(key, name); }

const KeyValues* KeyValues::find(std::string_view name) const {
  for (const KeyValues& child : children) {
    if (sameName(child.key, name)) return &child;
  }
  return nullptr;
}

std::string KeyValues::text(std::string_view name) const {
  const KeyValues* child = find(name);
  // An absent key, a block and an empty value all give "".
  return child && !child->isBlock ? child->value : std::string();
}

std::optional<std::vector<KeyValues>> parseKeyValues(std::string_view text, std::string& error) {
  Parser parser(text);
  std::vector<KeyValues> top;
  // On failure the partly read entries are dropped and error is set; on success error is not
  // touched.
  if (!parser.entries(top, 0)) {
    error = parser.error();
    return std::nullopt;
  }
  return top;
}

}  // namespace pgv::platform
