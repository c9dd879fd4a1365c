// The script language's parser (docs/scripts.md has the grammar).
#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>

#include <afx/msgbox.h>
#include <ui/script.h>

namespace zd::ui::script {

namespace {

// For a Text token, text holds the content with its escapes resolved; for the others it holds the
// spelling, which error messages quote. Only Number tokens set number.
struct Token {
  enum class Type { Word, Number, Text, Punct, End };
  Token() = default;
  Token(Type t, std::string s) : type(t), text(std::move(s)) {}
  Type type = Type::End;
  std::string text;
  long long number = 0;
};

// Splits one rule into tokens, throwing ScriptError on the first piece that is not in the
// language. The result is never empty, as an End token closes it.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '"') {
      Token token(Token::Type::Text, "");
      ++i;
      while (i < line.size() && line[i] != '"') {
        // \n and \t become a newline and a tab; any other escaped character stands for itself,
        // which is how a quote or a backslash gets into a text.
        if (line[i] == '\\' && i + 1 < line.size()) {
          const char next = line[++i];
          token.text.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
          token.text.push_back(line[i]);
        }
        ++i;
      }
      if (i >= line.size()) throw ScriptError("a text is not closed with '\"'");
      ++i;
      tokens.push_back(std::move(token));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
      // A '-' gets here only with a digit right behind it; otherwise it falls to the operator
      // branch and is rejected.
      std::size_t end = i + 1;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      Token token(Token::Type::Number, std::string(line.substr(i, end - i)));
      // from_chars reports a value that does not fit a long long, so an oversized number is an
      // error instead of a wrapped one.
      if (std::from_chars(line.data() + i, line.data() + end, token.number).ec != std::errc())
        throw ScriptError("the number " + token.text + " is too large");
      tokens.push_back(std::move(token));
      i = end;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = i;
      while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
      tokens.emplace_back(Token::Type::Word, std::string(line.substr(i, end - i)));
      i = end;
    } else {
      // Operators and punctuation: ":" ";" "," "=" "!=" ">=" "<=" ">" "<".
      std::string op(1, c);
      std::size_t consumed = 1;
      // The longer operator is tried first, or ">=" would come out as ">" followed by "=".
      if ((c == '!' || c == '>' || c == '<' || c == '=') && i + 1 < line.size() && line[i + 1] == '=') {
        op.push_back('=');
        consumed = 2;
      }
      // Both spellings of equality become one token, so the parser has to know only "=".
      if (op == "==") op = "=";
      if (op != ":" && op != ";" && op != "," && op != "=" && op != "!=" && op != ">=" && op != "<=" && op != ">" &&
          op != "<")
        throw ScriptError("'" + op + "' is not part of the script language");
      tokens.emplace_back(Token::Type::Punct, op);
      i += consumed;
    }
  }
  // The End token lets Current() index the list without a bounds check, because Next() never steps
  // past it.
  tokens.emplace_back();
  return tokens;
}

// A recursive-descent parser that looks one token ahead and never goes back. The constructor
// tokenizes the whole text, so a bad character anywhere is reported before any grammar error. Each
// helper consumes what it recognises and throws ScriptError otherwise.
class Parser {
 public:
  explicit Parser(std::string_view text) : m_tokens(Tokenize(text)) {}

  // Reads an optional once or always, "when", the conditions, ':' and the actions. For example,
  // "once when dialog 100 and list 5 rows >= 2: click 1" gives dialog id 100, one test and one
  // action.
  Rule ParseRule() {
    Rule rule;
    if (Peek("once")) {
      rule.once = true;
      Next();
    } else if (Peek("always")) {
      Next();
    }
    ExpectWord("when");
    Condition(rule);
    // The joining words are optional and carry no meaning: conditions may simply follow one
    // another, or be linked by "and", "in" or "and in".
    while (!PeekPunct(":")) {
      if (Peek("and")) Next();
      if (Peek("in")) Next();
      if (AtEnd()) throw ScriptError("the conditions must end with ':'");
      Condition(rule);
    }
    Next();  // ':'
    if (!AtEnd()) {
      ActionItem(rule);
      while (PeekPunct(";")) {
        Next();
        // A ';' may end the rule, but an empty action between two of them is an error, since
        // ActionItem then finds a ';' where it wants a word.
        if (!AtEnd()) ActionItem(rule);
      }
    }
    if (!AtEnd()) throw ScriptError("unexpected '" + Current().text + "' after the actions");
    // These checks wait until the end because a rule may stop right after its ':', and only then
    // is it known that nothing followed.
    if (rule.isMessage && rule.answer.empty()) throw ScriptError("a message rule needs 'answer'");
    if (!rule.isMessage && !rule.answer.empty()) throw ScriptError("'answer' is only for message rules");
    if (!rule.isMessage && rule.actions.empty()) throw ScriptError("the rule has no actions");
    return rule;
  }

 private:
  const Token& Current() const { return m_tokens[m_at]; }
  bool AtEnd() const { return Current().type == Token::Type::End; }
  bool Peek(std::string_view word) const { return Current().type == Token::Type::Word && Current().text == word; }
  bool PeekPunct(std::string_view punct) const { return Current().type == Token::Type::Punct && Current().text == punct; }
  // Returns a copy, so the caller can keep the token after the position moves on. At the end it
  // stays put and hands out End again.
  Token Next() {
    Token token = Current();
    if (!AtEnd()) ++m_at;
    return token;
  }
  std::string Describe(const Token& token) const { return token.type == Token::Type::End ? "the end of the rule" : "'" + token.text + "'"; }
  void ExpectWord(std::string_view word) {
    if (!Peek(word)) throw ScriptError("expected '" + std::string(word) + "' but found " + Describe(Current()));
    Next();
  }
  long long Number(std::string_view what) {
    if (Current().type != Token::Type::Number)
      throw ScriptError("expected " + std::string(what) + " but found " + Describe(Current()));
    return Next().number;
  }
  // A number that must fit where it goes: one that does not is an error, never another number.
  long long NumberIn(std::string_view what, long long least, long long most) {
    // Kept before Number() moves on, so the message can quote the number as it was written.
    const Token token = Current();
    const long long number = Number(what);
    if (number < least || number > most)
      throw ScriptError(std::string(what) + " must be from " + std::to_string(least) + " to " + std::to_string(most) +
                        ", not " + token.text);
    return number;
  }
  // The range check comes before the cast, so 3000000000 is refused instead of turning into a
  // negative id or row.
  int Int(std::string_view what) {
    return static_cast<int>(NumberIn(what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  std::string Text(std::string_view what) {
    if (Current().type != Token::Type::Text)
      throw ScriptError("expected " + std::string(what) + " in double quotes but found " + Describe(Current()));
    return Next().text;
  }

  void Condition(Rule& rule) {
    const Token token = Next();
    if (token.type != Token::Type::Word) throw ScriptError("expected a condition but found " + Describe(token));
    if (token.text == "dialog") {
      if (rule.hasDialog) throw ScriptError("a rule names one dialog");
      rule.hasDialog = true;
      // A number is an id and a quoted text a title pattern. Ids start at 1 because Matches()
      // reads an id of 0 as "go by the title".
      if (Current().type == Token::Type::Number)
        rule.dialog.id = static_cast<UINT>(NumberIn("a dialog id", 1, 0xFFFF));
      else
        rule.dialog.title = Text("a dialog id or title");
      if (Peek("waits") || Peek("pumps")) rule.when = Next().text == "waits" ? Rule::When::Waits : Rule::When::Pumps;
      return;
    }
    if (token.text == "message") {
      rule.isMessage = true;
      rule.messagePattern = Text("the message text");
      if (Peek("caption")) {
        Next();
        rule.captionPattern = Text("the caption");
      }
      return;
    }
    // Each of these words has its case in KindFits(). A word added here alone would parse, but its
    // test could never hold.
    static const char* const kKinds[] = {"control", "button", "check", "radio", "edit", "static",
                                         "combo", "list", "listbox", "progress", "animation"};
    for (const char* kind : kKinds)
      if (token.text == kind) return ControlCondition(rule, kind);
    throw ScriptError("'" + token.text + "' is not a condition (dialog, message, or a control word such as list)");
  }

  ControlTest::Compare Comparison() {
    const Token token = Next();
    if (token.type == Token::Type::Punct) {
      if (token.text == "=") return ControlTest::Compare::Equal;
      if (token.text == "!=") return ControlTest::Compare::NotEqual;
      if (token.text == ">=") return ControlTest::Compare::AtLeast;
      if (token.text == "<=") return ControlTest::Compare::AtMost;
      if (token.text == ">") return ControlTest::Compare::Above;
      if (token.text == "<") return ControlTest::Compare::Below;
    }
    throw ScriptError("expected a comparison (=, !=, >=, <=, >, <) but found " + Describe(token));
  }

  // Parses a control id and what is tested of it. The forms without an operator, such as "has 3
  // rows", "reads" and "enabled", leave test.compare as ControlTest initialises it.
  void ControlCondition(Rule& rule, const char* kind) {
    ControlTest test;
    test.kind = kind;
    test.id = Int("a control id");
    using P = ControlTest::Property;
    const Token property = Next();
    const std::string& word = property.text;
    // Paired words share one property and differ in the number: "disabled" is Enabled tested
    // against 0, matching the 1 or 0 that Holds() compares.
    auto flag = [&](P p, bool value) {
      test.property = p;
      test.number = value ? 1 : 0;
    };
    if (property.type != Token::Type::Word) throw ScriptError("expected what to test of the control but found " + Describe(property));
    if (word == "rows" || word == "selected" || word == "current" || word == "pos" || word == "check") {
      test.property = word == "rows" ? P::Rows : word == "selected" ? P::Selected : word == "current" ? P::Current
                      : word == "pos"  ? P::Position : P::Check;
      test.compare = Comparison();
      test.number = Number("a number");
    } else if (word == "has") {
      test.property = P::Rows;
      test.number = Number("a row count");
      // Singular and plural are both taken, whatever the number, so "has 1 row" and "has 2 rows"
      // read naturally.
      if (!Peek("row") && !Peek("rows")) throw ScriptError("expected 'rows' after 'has " + std::to_string(test.number) + "'");
      Next();
    } else if (word == "reads") {
      test.property = P::Text;
      test.pattern = Text("the text");
    } else if (word == "text") {
      test.property = P::Text;
      test.compare = Comparison();
      // Holds() would treat an ordering such as >= on a text as plain equality, so it is refused
      // here.
      if (test.compare != ControlTest::Compare::Equal && test.compare != ControlTest::Compare::NotEqual)
        throw ScriptError("a text compares with = or !=");
      test.pattern = Text("the text");
    } else if (word == "checked" || word == "unchecked") {
      flag(P::Check, word == "checked");
    } else if (word == "enabled" || word == "disabled") {
      flag(P::Enabled, word == "enabled");
    } else if (word == "visible" || word == "hidden") {
      flag(P::Visible, word == "visible");
    } else if (word == "focused") {
      flag(P::Focused, true);
    } else {
      throw ScriptError("'" + word + "' is not something to test of a control");
    }
    rule.tests.push_back(std::move(test));
  }

  // Relies on rule.isMessage being settled, which holds because all conditions stand before the
  // ':'. Message rules take only "answer", and other rules take everything but that.
  void ActionItem(Rule& rule) {
    const Token token = Next();
    if (token.type != Token::Type::Word) throw ScriptError("expected an action but found " + Describe(token));
    const std::string& verb = token.text;
    auto id = [&]() { return Int("a control id"); };
    if (verb == "answer") {
      if (!rule.isMessage) throw ScriptError("'answer' is only for message rules");
      const Token answer = Next();
      // A result of 0 from AnswerFromName counts as an unknown name; "default" and "escape" are
      // let through as words of their own.
      if (answer.type != Token::Type::Word ||
          (answer.text != "default" && answer.text != "escape" && AnswerFromName(answer.text) == 0))
        throw ScriptError(Describe(answer) + " is not an answer (IDOK, IDCANCEL, IDYES, IDNO, ..., default, escape)");
      rule.answer = answer.text;
      return;
    }
    if (rule.isMessage) throw ScriptError("a message rule only answers ('answer ...')");
    if (verb == "click") {
      rule.actions.push_back(Action::Click(id()));
    } else if (verb == "type") {
      // The id is read in its own statement because C++ does not fix the order in which arguments
      // are evaluated; inside one call the text could be read before the id.
      const int control = id();
      rule.actions.push_back(Action::Type(control, Text("the text to type")));
    } else if (verb == "pick") {
      const int control = id();
      // The token's type picks the meaning: a quoted text chooses by the row's text, a bare number
      // by its row.
      if (Current().type == Token::Type::Text)
        rule.actions.push_back(Action::PickText(control, Next().text));
      else
        rule.actions.push_back(Action::Pick(control, Int("a row or a row's text")));
    } else if (verb == "select") {
      const int control = id();
      std::vector<int> rows;
      // "select 5 none" passes an empty list of rows, while "select 5 1, 3" passes rows 1 and 3.
      if (Peek("none")) {
        Next();
      } else {
        rows.push_back(Int("a row"));
        while (PeekPunct(",")) {
          Next();
          rows.push_back(Int("a row"));
        }
      }
      rule.actions.push_back(Action::Select(control, rows));
    } else if (verb == "dblclick") {
      const int control = id();
      rule.actions.push_back(Action::DoubleClick(control, Int("a row")));
    } else if (verb == "column") {
      const int control = id();
      rule.actions.push_back(Action::ClickColumn(control, Int("a column")));
    } else if (verb == "tick") {
      const int control = id();
      rule.actions.push_back(Action::Tick(control, Int("a row")));
    } else if (verb == "focus") {
      rule.actions.push_back(Action::Focus(id()));
    } else if (verb == "enter") {
      rule.actions.push_back(Action::Enter());
    } else if (verb == "escape") {
      rule.actions.push_back(Action::Escape());
    } else if (verb == "close") {
      rule.actions.push_back(Action::Close());
    } else {
      throw ScriptError("'" + verb + "' is not an action");
    }
  }

  std::vector<Token> m_tokens;
  std::size_t m_at = 0;
};

// The text before a '#' that is not inside a quoted text.
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Escapes are skipped just as Tokenize() does, so an escaped quote does not end the text. In
    // type 5 "a#b" # note, only the second '#' starts the comment.
    if (line[i] == '\\' && quoted) {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == '#' && !quoted) {
      return line.substr(0, i);
    }
  }
  // A line whose quote is never closed comes back whole, and Tokenize() reports it.
  return line;
}

bool Blank(std::string_view line) {
  for (char c : line)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string Trimmed(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace

// Parses a single rule and keeps its trimmed text as the source. The line number is left for
// Parse() to fill in.
Rule ParseRule(std::string_view text) {
  Rule rule = Parser(text).ParseRule();
  rule.source = Trimmed(text);
  return rule;
}

// A block is joined into one line before parsing: "when dialog 100:" with the indented lines
// "click 1" and "click 2" becomes "when dialog 100: click 1; click 2". The first rule that fails
// ends the whole parse, and no rules are returned.
std::vector<Rule> Parse(std::string_view text, std::string_view origin) {
  // Gather each rule's text: its line, and the indented lines of a block after it.
  struct Pending {
    std::string text;
    int line = 0;
    bool block = false;
  };
  std::vector<Pending> pending;
  int number = 0;
  std::size_t start = 0;
  // With <=, a text ending in a newline yields one last empty line, which is skipped as blank;
  // start then passes the size and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = WithoutComment(text.substr(start, end - start));
    // Counted before blank and comment lines are dropped, so the number matches the line in the
    // script.
    ++number;
    start = end + 1;
    // Past this point the line has a visible character, which line[0] and content.back() below
    // depend on. Skipped lines do not close a block.
    if (Blank(line)) continue;
    const bool indented = std::isspace(static_cast<unsigned char>(line[0])) != 0;
    const std::string content = Trimmed(line);
    // An indented line with no open block before it is not an error; it starts a rule of its own.
    if (indented && !pending.empty() && pending.back().block) {
      pending.back().text += (pending.back().text.back() == ':' ? " " : "; ") + content;
    } else {
      // Only a line that ends in ':' opens a block, so a rule with an action on its first line
      // takes no further lines.
      pending.push_back({content, number, content.back() == ':'});
    }
  }
  std::vector<Rule> rules;
  for (const Pending& item : pending) {
    try {
      Rule rule = ParseRule(item.text);
      rule.line = item.line;
      rules.push_back(std::move(rule));
    } catch (const ScriptError& error) {
      // The line given is the one where the rule starts, even if the mistake is further down in
      // its block.
      throw ScriptError(std::string(origin) + ", line " + std::to_string(item.line) + ": " + error.what());
    }
  }
  return rules;
}

}  // namespace zd::ui::script
