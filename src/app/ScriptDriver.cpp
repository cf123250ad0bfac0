/*
 * Plays a script against the game by splitting each line into words, fitting them to a table of
 * command forms and calling the function of the first form that fits. Commands do not step the
 * game themselves: stepFrames() and then() fill a queue, which advance() drains, at most one frame
 * a call, before it reads the next line. Failed lines, failed queued actions and a reached run
 * limit add to one failure count, which decides the exit code. A script must be started before
 * advance() does anything, since a new driver counts as finished.
 */
#include "app/ScriptDriver.h"

#include "app/commands/Commands.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Words.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

using engine::SceneObject;

// Quotes may open in the middle of a word and only switch the splitting off: a"b c"d gives the
// single word ab cd. There is no escape for a quote, and an unclosed one runs to the end of the
// line.
std::vector<std::string> splitScriptWords(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool inQuote = false, have = false;
    for (char ch : line) {
        if (inQuote) {
            if (ch == '"')
                inQuote = false;
            else
                cur += ch;
        } else if (ch == '"') {
            inQuote = true;
            // Marks that a word has begun even if nothing follows, so "" gives an empty word
            // instead of none.
            have = true;
        } else if (ch == ' ' || ch == '\t') {
            if (have || !cur.empty())
                words.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += ch;
        }
    }
    if (have || !cur.empty())
        words.push_back(cur);
    return words;
}

namespace {

/// The component of class `cls` on `obj`, or nullptr.
engine::Component* componentOf(SceneObject& obj, const std::string& cls) {
    for (auto& c : obj.components())
        if (!c->destroyed() && cls == c->typeName())
            return c.get();
    return nullptr;
}

std::vector<std::string> splitSpaces(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

bool isUpper(char ch) {
    return ch >= 'A' && ch <= 'Z';
}

std::string boundsText(double low, double high) {
    auto one = [](double v) {
        // Whole bounds print without decimals, so 100.0 reads "100" while 0.5 stays "0.5". The
        // size limit keeps the cast within the range of long long.
        if (v == std::floor(v) && std::abs(v) < 1e15)
            return std::to_string(static_cast<long long>(v));
        std::ostringstream o;
        o << v;
        return o.str();
    };
    return one(low) + " to " + one(high);
}

} // namespace

// --- typed words --------------------------------------------------------------------------

const ScriptArgs::Value& ScriptArgs::value(std::string_view name) const {
    // Asking for a name that was not bound stops a build with asserts and gives an empty value
    // otherwise. Commands should therefore test an optional word with has() first.
    for (const auto& v : values_)
        if (v.name == name)
            return v;
    static const Value none;
    assert(!"a command asked for a word its form does not name");
    return none;
}

const std::string& ScriptArgs::text(std::string_view name) const {
    return value(name).text;
}
float ScriptArgs::number(std::string_view name) const {
    return value(name).number;
}
int ScriptArgs::integer(std::string_view name) const {
    return value(name).integer;
}
bool ScriptArgs::flag(std::string_view name) const {
    return value(name).flag;
}
// Only bound words have an entry: bind() adds none for an optional word left out, nor for a
// literal.
bool ScriptArgs::has(std::string_view name) const {
    for (const auto& v : values_)
        if (v.name == name)
            return true;
    return false;
}

// Turns the text of a form into typed words when the command is added. "N:int[0,100]" splits at
// the colon into the name N and the type "int[0,100]", then at the bracket into "int" and the
// bounds 0 and 100. Tokens are split at spaces, so bounds must be written without any. A bound
// that is not a number makes std::stod throw while the command is being added.
std::vector<ScriptDriver::Word> ScriptDriver::parseForm(const std::string& words) {
    std::vector<Word> out;
    for (std::string token : splitSpaces(words)) {
        Word w;
        // The outer brackets go first, so "[N:int[0,5]]" becomes an optional "N:int[0,5]". A plain
        // "N:int[0,5]" does not start with a bracket and keeps its bounds.
        if (token.size() > 2 && token.front() == '[' && token.back() == ']') {
            w.optional = true;
            token = token.substr(1, token.size() - 2);
        }
        std::size_t colon = token.find(':');
        if (token.size() > 3 && token.ends_with("...")) {
            w.kind = Word::Kind::Rest;
            w.name = token.substr(0, token.size() - 3);
        } else if (colon == std::string::npos) {
            // The case of the first letter decides: OBJ takes any word, while "at" has to appear
            // as written.
            w.kind = isUpper(token[0]) ? Word::Kind::Text : Word::Kind::Literal;
            w.name = token;
        } else {
            w.name = token.substr(0, colon);
            std::string type = token.substr(colon + 1);
            std::size_t bracket = type.find('[');
            if (bracket != std::string::npos) {
                std::string bounds = type.substr(bracket + 1, type.size() - bracket - 2);
                type = type.substr(0, bracket);
                std::size_t comma = bounds.find(',');
                w.bounded = true;
                w.low = std::stod(bounds.substr(0, comma));
                w.high = std::stod(bounds.substr(comma + 1));
            }
            if (type == "float")
                w.kind = Word::Kind::Float;
            else if (type == "int")
                w.kind = Word::Kind::Int;
            else if (type == "bool")
                w.kind = Word::Kind::Bool;
            else {
                w.kind = Word::Kind::Choice;
                std::size_t start = 0;
                while (true) {
                    std::size_t bar = type.find('|', start);
                    // For "down|up" the first bar is at 4, which gives "down", and the next search
                    // starts at 5. No bar is found there, so the length is huge and substr cuts it
                    // at the end, giving "up".
                    w.choices.push_back(type.substr(start, bar - start));
                    if (bar == std::string::npos)
                        break;
                    start = bar + 1;
                }
            }
        }
        out.push_back(std::move(w));
    }
    return out;
}

// Fits the line's words, from `first` on, to one form and returns "" when they fit. `wrongWord` is
// set when a literal or a choice does not match, a sign that the line was meant for another form;
// runLine() leaves such reasons out of its message. `args` is refilled on each call and keeps a
// pointer to `line`, so it must not outlive it.
std::string ScriptDriver::bind(const Form& form, const ScriptLine& line, std::size_t first,
                               ScriptArgs& args, bool& wrongWord) {
    wrongWord = false;
    args.values_.clear();
    args.line_ = &line;
    const auto& words = line.words;
    std::size_t i = first;
    for (const Word& w : form.parsed) {
        // The first optional word without input ends the form, which is why optional words have to
        // come last.
        if (i >= words.size()) {
            if (w.optional)
                break;
            return "missing " + w.name;
        }
        const std::string& word = words[i];
        ScriptArgs::Value v{w.name, word};
        // Both ends belong to the range: 0 and 100 each fit int[0,100].
        auto outOfBounds = [&](double x) { return w.bounded && (x < w.low || x > w.high); };
        switch (w.kind) {
        case Word::Kind::Literal:
            if (word != w.name) {
                wrongWord = true;
                return "expected '" + w.name + "', got '" + word + "'";
            }
            ++i;
            // Skips the push below, so a literal leaves no value behind.
            continue;
        case Word::Kind::Text:
            break;
        case Word::Kind::Rest:
            // The words are joined again with single spaces, so quotes and wider gaps in the line
            // are lost.
            for (std::size_t j = i + 1; j < words.size(); ++j)
                v.text += " " + words[j];
            // Leaves the index on the last word; the increment after the switch then moves it past
            // the end, and the check for too many words passes.
            i = words.size() - 1;
            break;
        case Word::Kind::Float:
            if (!engine::parseFloatWord(word, v.number))
                return w.name + " must be a finite number, got '" + word + "'";
            if (outOfBounds(v.number))
                return w.name + " must be from " + boundsText(w.low, w.high) + ", got '" + word +
                       "'";
            break;
        case Word::Kind::Int:
            if (!engine::parseIntWord(word, v.integer))
                return w.name + " must be a whole number, got '" + word + "'";
            if (outOfBounds(v.integer))
                return w.name + " must be from " + boundsText(w.low, w.high) + ", got '" + word +
                       "'";
            break;
        case Word::Kind::Bool:
            if (!engine::parseBoolWord(word, v.flag))
                return w.name + " must be true or false, got '" + word + "'";
            break;
        case Word::Kind::Choice: {
            bool known = false;
            for (const auto& c : w.choices)
                known = known || c == word;
            if (!known) {
                wrongWord = true;
                return "unexpected '" + word + "'";
            }
            break;
        }
        }
        args.values_.push_back(std::move(v));
        ++i;
    }
    if (i < words.size())
        return "too many words";
    return {};
}

static std::string formUsage(const std::string& name, const std::vector<std::string>& shown) {
    std::string s = name;
    for (const auto& w : shown)
        s += " " + w;
    return s;
}

namespace {
/// The words of a form as the usage shows them: "X" for X:float, "true|false" for a bool.
std::vector<std::string> shownWords(const std::string& words) {
    // Works on the raw form text and must follow the same syntax as parseForm(). "[TOL:float]"
    // becomes "[TOL]", "HOW:down|up" becomes "down|up", and "N:int[0,100]" becomes "N".
    std::vector<std::string> out;
    for (std::string token : splitSpaces(words)) {
        bool optional = token.front() == '[';
        if (optional)
            token = token.substr(1, token.size() - 2);
        std::size_t colon = token.find(':');
        if (colon != std::string::npos) {
            std::string type = token.substr(colon + 1);
            if (type.find('[') != std::string::npos)
                type = type.substr(0, type.find('['));
            if (type == "bool")
                token = "true|false";
            else if (type == "float" || type == "int")
                token = token.substr(0, colon);
            else
                token = type;
        }
        out.push_back(optional ? "[" + token + "]" : token);
    }
    return out;
}
} // namespace

// Joins all forms of one name, for example "usage: place OBJ X Y Z | place OBJ at OBJ2".
std::string ScriptDriver::usage(const std::string& name) const {
    std::string s;
    for (const Form& f : forms_)
        if (f.name == name)
            s += (s.empty() ? "" : " | ") + formUsage(f.name, shownWords(f.words));
    return "usage: " + s;
}

std::string ScriptDriver::listCommands() const {
    std::vector<std::pair<std::string, std::string>> rows;
    std::size_t width = 0;
    for (const Form& f : forms_) {
        std::string help = f.help;
        // The usage text drops the bounds, so they are added to the help, as in "(N 0 to 100)".
        for (const Word& w : f.parsed)
            if (w.bounded)
                help += " (" + w.name + " " + boundsText(w.low, w.high) + ")";
        rows.emplace_back(formUsage(f.name, shownWords(f.words)), help);
        // The widest form must be known before the first row is printed; the padding is then at
        // least two spaces.
        width = std::max(width, rows.back().first.size());
    }
    std::string out;
    for (const auto& [form, help] : rows)
        out += form + std::string(width + 2 - form.size(), ' ') + help + "\n";
    return out;
}

// --- the driver ---------------------------------------------------------------------------

ScriptDriver::ScriptDriver(engine::Runtime& runtime, float frameSeconds, std::ostream& out)
    : rt_(runtime), frameSeconds_(frameSeconds), out_(out) {
    // The default step runs only the runtime, until setFrameStepper() replaces it. It captures
    // `this`, so the driver has to stay where it was built.
    stepFrame_ = [this] { rt_.step(frameSeconds_); };
    addSceneCommands(*this);
    addStoreCommands(*this);
    addPictureCommands(*this);
}

void ScriptDriver::addCommand(const std::string& name, const std::string& words,
                              const std::string& help, Run run) {
    forms_.push_back({name, words, help, parseForm(words), std::move(run)});
}

void ScriptDriver::addCheck(const std::string& name, const std::string& words,
                            const std::string& help, Run run) {
    forms_.push_back({name, words, help, parseForm(words), std::move(run), true});
}

std::vector<std::string> ScriptDriver::checkForms() const {
    std::vector<std::string> out;
    for (const Form& f : forms_)
        if (f.check)
            out.push_back(formUsage(f.name, shownWords(f.words)));
    return out;
}

void ScriptDriver::setRunLimit(long frames, double seconds) {
    frameLimit_ = frames;
    secondsLimit_ = seconds;
}

// Game time is the frame count times the fixed frame time, so at 1/60 a limit of 1 second is
// reached after 60 frames. The small tolerance absorbs rounding in that product. A negative limit
// is off, while 0 is reached before the first frame.
bool ScriptDriver::limitReached() const {
    if (frameLimit_ >= 0 && steppedFrames_ >= frameLimit_)
        return true;
    return secondsLimit_ >= 0 &&
           steppedFrames_ * static_cast<double>(frameSeconds_) >= secondsLimit_ - 1e-9;
}

void ScriptDriver::stepFrames(int n) {
    if (n <= 0)
        return;
    // Requests in a row are merged, so 2 and then 3 frames make one entry of 5. After a queued
    // action a new entry is needed, or the frames would run before that action.
    if (!pending_.empty() && !pending_.back().action)
        pending_.back().frames += n;
    else
        pending_.push_back({n, {}});
}

void ScriptDriver::then(std::function<std::string()> action) {
    pending_.push_back({0, std::move(action)});
}

namespace {

/// The path's names, last first, match the object and its parents upwards.
bool pathEndsWith(const SceneObject& o, const std::vector<std::string_view>& namesLastFirst) {
    // Starts at the object itself and climbs one parent per name. Running out of parents before
    // names is a mismatch, while extra parents above the path do not matter.
    const SceneObject* at = &o;
    for (std::string_view name : namesLastFirst) {
        if (!at || at->name() != name)
            return false;
        at = at->parent();
    }
    return true;
}

// Empty parts are dropped, so "/A//B/" gives B, then A. The views point into `path`, whose text
// must outlive the result.
std::vector<std::string_view> namesLastFirst(std::string_view path) {
    std::vector<std::string_view> names;
    while (!path.empty()) {
        std::size_t slash = path.rfind('/');
        std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!name.empty())
            names.push_back(name);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
    }
    return names;
}

} // namespace

// Tries a tag, then a full path from a root, then the end of a path over all objects. When nothing
// passes `wanted`, an object that merely fits the ref is still returned, so callers must check for
// themselves that it is the kind they need. A tag ignores `wanted` altogether.
SceneObject* ScriptDriver::resolve(const std::string& ref, const Wanted& wanted) const {
    if (ref.rfind("tag:", 0) == 0)
        return rt_.findWithTag(ref.substr(4));
    // A path from a scene root, unless a command wants another object that fits the ref.
    SceneObject* fromRoot = rt_.findPath(ref);
    // A full path that passes is taken even if the object is hidden, ahead of active ones
    // elsewhere.
    if (fromRoot && (!wanted || wanted(*fromRoot)))
        return fromRoot;
    std::vector<std::string_view> names = namesLastFirst(ref);
    if (names.empty())
        return nullptr;
    SceneObject* first = nullptr;
    SceneObject* firstWanted = nullptr;
    SceneObject* firstWantedActive = nullptr;
    rt_.forEachObject([&](SceneObject& o) {
        // The walk is not cut short, so once an active match is found this test makes the
        // remaining visits do nothing.
        if (firstWantedActive || !pathEndsWith(o, names))
            return;
        if (!first)
            first = &o;
        if (wanted && wanted(o)) {
            if (!firstWanted)
                firstWanted = &o;
            if (o.activeInHierarchy())
                firstWantedActive = &o;
        }
    });
    if (firstWantedActive)
        return firstWantedActive;
    if (firstWanted)
        return firstWanted;
    // Reached without a wanted match. A full path beats a mere path end here too.
    return fromRoot ? fromRoot : first;
}

SceneObject* ScriptDriver::require(const std::string& ref, std::string& error,
                                   const Wanted& wanted) const {
    SceneObject* o = resolve(ref, wanted);
    if (!o)
        error = "no object '" + ref + "'";
    return o;
}

// The class part ends at the first dot, so "Door.pos.x" asks the Door component for "pos.x". The
// empty result speaks for the object and the component; callers look at `out` to learn about the
// field.
std::string ScriptDriver::lookupField(const std::string& objRef, const std::string& qualified,
                                      engine::FieldList& holder, const engine::Field*& out) const {
    std::string err;
    SceneObject* o = require(objRef, err);
    if (!o)
        return err;
    std::size_t dot = qualified.find('.');
    if (dot == std::string::npos)
        return "expected Class.field, got '" + qualified + "'";
    std::string cls = qualified.substr(0, dot);
    engine::Component* c = componentOf(*o, cls);
    if (!c)
        return "no " + cls + " on '" + objRef + "'";
    c->describe(holder);
    out = holder.find(qualified.substr(dot + 1));
    if (!out) // a class-wide field named through one of the class's objects
        out = engine::ClassFields::instance().find(qualified, holder);
    return {};
}

int ScriptDriver::runFile(const std::string& path) {
    if (!startFile(path))
        return 1;
    while (advance()) {
    }
    return exitCode();
}

bool ScriptDriver::startFile(const std::string& path) {
    // Binary mode leaves line ends as they are in the file; nextLine() removes the carriage
    // return.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out_ << "cannot open script " << path << "\n";
        out_ << "0 passed, 1 failed\n";
        // Counted as a failure and marked finished, so exitCode() gives 1 and advance() stops at
        // once.
        ++failed_;
        finished_ = true;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    start(ss.str());
    return true;
}

int ScriptDriver::runText(const std::string& text) {
    start(text);
    while (advance()) {
    }
    return exitCode();
}

// Resets the position and the queue but not the counts of passes, failures and stepped frames. A
// second script on the same driver adds to the totals of the first and shares its run limit.
void ScriptDriver::start(const std::string& text) {
    lines_.clear();
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw))
        lines_.push_back(std::move(raw));
    nextLine_ = 0;
    lineOpen_ = false;
    pending_.clear();
    finished_ = false;
}

bool ScriptDriver::nextLine(ScriptLine& line) {
    while (nextLine_ < lines_.size()) {
        std::string raw = lines_[nextLine_++];
        if (!raw.empty() && raw.back() == '\r') // a file saved with Windows line ends
            raw.pop_back();
        std::string t = raw;
        // This quote tracking must agree with splitScriptWords(), or a '#' inside quoted text
        // would cut the line.
        std::size_t hash = std::string::npos;
        bool quoted = false;
        for (std::size_t i = 0; i < t.size(); ++i) { // '#' starts a comment outside quotes
            if (t[i] == '"')
                quoted = !quoted;
            else if (t[i] == '#' && !quoted) {
                hash = i;
                break;
            }
        }
        if (hash != std::string::npos)
            t = t.substr(0, hash);
        // The index has already moved on, so the first line gets number 1. The text keeps its
        // comment for failure messages, while the words come from the cut copy. Lines left without
        // words are skipped.
        line = ScriptLine{static_cast<int>(nextLine_), raw, splitScriptWords(t)};
        if (!line.words.empty())
            return true;
    }
    return false;
}

// Each turn of the loop first drains the queue, then closes the line that filled it, and only then
// reads another. For a line that asks for 2 frames, the first call runs it and steps once, the
// second steps again, and the third finds the queue empty and moves on.
bool ScriptDriver::advance() {
    while (!finished_) {
        if (!pending_.empty()) {
            Pending& next = pending_.front();
            if (next.frames > 0) {
                if (limitReached()) { // the rest of what the line asked for does not run
                    // Queued actions are dropped along with the frames. The next turn finds the
                    // queue empty and lets stopAtLimit() report the failure.
                    pending_.clear();
                    continue;
                }
                --next.frames;
                // The queue is updated before the step, and `next` must not be used after the pop,
                // which leaves it dangling.
                if (next.frames == 0 && !next.action)
                    pending_.pop_front();
                stepFrame_();
                ++steppedFrames_;
                return true;
            }
            std::function<std::string()> action = std::move(next.action);
            // Popped before the action runs. An action that calls stepFrames() could otherwise
            // find this emptied entry at the back, add its frames to it and lose them with the
            // pop.
            pending_.pop_front();
            if (action)
                if (std::string error = action(); !error.empty())
                    fail(current_, error);
            continue;
        }
        // The limit is checked once per line, after its frames and actions are done, so the
        // failure names the line that used up the run.
        if (lineOpen_) {
            lineOpen_ = false;
            if (stopAtLimit(current_)) {
                finish();
                break;
            }
        }
        if (!nextLine(current_)) {
            finish();
            break;
        }
        lineOpen_ = true;
        runLine(current_);
    }
    return false;
}

// Reaching the limit exactly is a failure too: with a limit of 10 frames, a script whose last line
// steps the tenth still fails.
bool ScriptDriver::stopAtLimit(const ScriptLine& line) {
    if (!limitReached() || (frameLimit_ < 0 && secondsLimit_ < 0))
        return false;
    ++failed_;
    out_ << "FAILED line " << line.number << ": " << line.text << "\n  the run reached its limit ("
         << (frameLimit_ >= 0 ? "--frames " + std::to_string(frameLimit_)
                              : "--seconds " + engine::json::number(secondsLimit_))
         << "); the rest of the script did not run\n";
    return true;
}

void ScriptDriver::finish() {
    finished_ = true;
    pending_.clear();
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    out_.flush();
}

void ScriptDriver::runLine(const ScriptLine& line) {
    // The forms whose name the line starts with, in the order added; the first that fits runs.
    std::string name, misfit, error;
    bool ran = false, isCheck = false; // whether a form ran, and whether it is a check
    ScriptArgs args;
    for (const Form& f : forms_) {
        auto nameWords = splitSpaces(f.name);
        // Whole words are compared, so "expect nearby" does not match "expect near". The length
        // test must come first, because std::equal reads as many line words as the name has.
        if (nameWords.size() > line.words.size() ||
            !std::equal(nameWords.begin(), nameWords.end(), line.words.begin()))
            continue;
        name = f.name;
        bool wrongWord = false;
        std::string why = bind(f, line, nameWords.size(), args, wrongWord);
        if (why.empty()) {
            ran = true;
            isCheck = f.check;
            // Once a form fits, its own error is final and no later form is tried.
            error = f.run(args);
            break;
        }
        // Only the first useful reason is kept. Given "place OBJ X Y Z" and "place OBJ at OBJ2",
        // the line "place Door 1 2" yields "missing Z" from the first form, and the second only
        // sets wrongWord. The message is then "missing Z; usage: ..." with both forms.
        if (misfit.empty() && !wrongWord) // "SECONDS must be ..." says more than a usage
            misfit = why;
    }
    if (name.empty())
        error = "unknown command";
    else if (!ran)
        error = (misfit.empty() ? std::string() : misfit + "; ") + usage(name);
    if (error.empty()) {
        // A pass is counted as soon as the check returns, before any frames or actions it queued
        // have run.
        if (isCheck)
            ++passed_;
        return;
    }
    fail(line, error);
}

void ScriptDriver::fail(const ScriptLine& line, const std::string& error) {
    ++failed_;
    out_ << "FAILED line " << line.number << ": " << line.text << "\n  " << error << "\n";
    out_.flush();
}

} // namespace app
