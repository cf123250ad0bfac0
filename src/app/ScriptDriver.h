// The script driver: plays a scenario file headless, one command a line, on a fixed frame
// time, and checks what the player would see and what is stored.
//
// Every command is one table entry: its name ("frames", or "expect near" for a check), its
// words with their types, a line of help, what it does, and whether it is a check. A check
// that passes counts in the run's "N passed"; whether a command is one is marked in its
// entry, never read from its name. The words are parsed before the command runs, by the same
// whole-word parser the field setters use, and the usage text and `velqor --list-commands`
// are made from the same entries. A name may have several forms ("place OBJ X Y Z" and
// "place OBJ at OBJ2"); the first form the line fits runs.
//
// The words of a form:
//   OBJ              any word (quoted text is one word)
//   X:float          a finite number            N:int   a whole number
//   N:int[0,100]     within these bounds        ON:bool  true|false (also on|off, 1|0)
//   HOW:down|up      one of these words         at       this word itself (lower case)
//   VALUE...         the rest of the line       [TOL:float]  may be left out (at the end)
//
// OBJ is `tag:TAG` (the first active object with that tag), a slash path from a scene root,
// the end of a path ("PhotoButton1/Delete": the first object whose path ends with those
// names), or else the first object of that name in the loaded scenes (active or not,
// hierarchy order). Commands that want a certain kind of object (click wants a control)
// pass a test: among the objects the name or path end fits, the first one that passes it is
// taken, an active one before a hidden one.
// Each part of the game adds its own commands in its own file under app/commands/.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
class SceneObject;
class FieldList;
struct Field;
} // namespace engine

namespace app {

/// One parsed script line: the words, with "quoted text" kept as one word (quotes removed).
struct ScriptLine {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
};

std::vector<std::string> splitScriptWords(const std::string& line);

/// The typed words of a line, by the names its form gave them.
class ScriptArgs {
public:
    const std::string& text(std::string_view name) const;
    float number(std::string_view name) const;
    int integer(std::string_view name) const;
    bool flag(std::string_view name) const;
    /// Whether an optional word was given.
    bool has(std::string_view name) const;
    const ScriptLine& line() const { return *line_; }

private:
    friend class ScriptDriver;
    struct Value {
        std::string name;
        std::string text;
        float number = 0;
        int integer = 0;
        bool flag = false;
    };
    const Value& value(std::string_view name) const;

    const ScriptLine* line_ = nullptr;
    std::vector<Value> values_;
};

class ScriptDriver {
public:
    /// A command returns an empty string on success or what went wrong (for a check: what
    /// was seen).
    using Run = std::function<std::string(const ScriptArgs& args)>;

    ScriptDriver(engine::Runtime& runtime, float frameSeconds, std::ostream& out);

    /// Adds one form of the command `name` ("tap"). `words` is the form after the name, in
    /// the syntax above.
    void addCommand(const std::string& name, const std::string& words, const std::string& help,
                    Run run);
    /// Adds one form of a check ("expect text"): like a command, and each line of it that
    /// passes counts as a passed check.
    void addCheck(const std::string& name, const std::string& words, const std::string& help,
                  Run run);
    /// Every form marked a check, as its usage reads: "expect near OBJ X Y Z TOL".
    std::vector<std::string> checkForms() const;
    /// Every form, one a line: "expect near OBJ X Y Z TOL  the object is within TOL of ...".
    std::string listCommands() const;
    /// Steps one frame of the game (the app supplies it: input, runtime, rendering).
    void setFrameStepper(std::function<void()> step) { stepFrame_ = std::move(step); }
    /// Ends the run, as a failure, once it has stepped this many frames or this much game time
    /// (negative: no limit).
    void setRunLimit(long frames, double seconds);

    /// Runs the file; returns the process exit code (0 when every check passed).
    int runFile(const std::string& path);
    int runText(const std::string& text);

    /// The same run a frame at a time, for a frame loop that must not block (the browser's):
    /// start, then call advance() once per frame to be stepped until it returns false; the
    /// "N passed, M failed" line is printed then, and exitCode() tells the result.
    void start(const std::string& text);
    /// start() with the file's text; false (and a failed run printed) when it cannot be read.
    bool startFile(const std::string& path);
    /// Runs the script's lines up to the next frame it steps, and steps that frame; false
    /// once the script has ended (nothing was stepped then).
    bool advance();
    bool finished() const { return finished_; }
    int exitCode() const { return failed_ == 0 ? 0 : 1; }

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    float frameSeconds() const { return frameSeconds_; }
    /// Commands step frames by asking for them: the frames run after the command returns,
    /// before the next line (or before what the command queued after them with then()).
    void stepFrames(int n);
    /// Runs `action` once the frames asked for so far have been stepped; an error text it
    /// returns fails the line, like the command's own.
    void then(std::function<std::string()> action);

    /// Which objects a command would rather have (see above).
    using Wanted = std::function<bool(const engine::SceneObject&)>;
    /// Resolves OBJ as described above; nullptr when nothing matches.
    engine::SceneObject* resolve(const std::string& ref, const Wanted& wanted = {}) const;
    /// Resolves OBJ or returns an error text naming it.
    engine::SceneObject* require(const std::string& ref, std::string& error,
                                 const Wanted& wanted = {}) const;

    /// Finds "Class.field" on the object's component of that class (or the class's
    /// class-wide fields); the listing lives in `holder`. Returns an error text or "".
    std::string lookupField(const std::string& objRef, const std::string& qualified,
                            engine::FieldList& holder, const engine::Field*& out) const;

    engine::Runtime& runtime() const { return rt_; }

private:
    struct Word {
        enum class Kind { Text, Float, Int, Bool, Choice, Literal, Rest } kind = Kind::Text;
        std::string name;
        std::vector<std::string> choices;
        bool optional = false;
        bool bounded = false;
        double low = 0, high = 0;
    };
    struct Form {
        std::string name;
        std::string words;
        std::string help;
        std::vector<Word> parsed;
        Run run;
        bool check = false;
    };

    static std::vector<Word> parseForm(const std::string& words);
    /// Fills `args` from the words after the command's name; returns what did not fit.
    static std::string bind(const Form& form, const ScriptLine& line, std::size_t first,
                            ScriptArgs& args, bool& wrongWord);
    std::string usage(const std::string& name) const;
    void runLine(const ScriptLine& line);
    void fail(const ScriptLine& line, const std::string& error);
    bool limitReached() const;
    /// Reads the next line that holds a command; false at the end of the script.
    bool nextLine(ScriptLine& line);
    /// After a line's frames and actions: the run's limit ends the script there.
    bool stopAtLimit(const ScriptLine& line);
    void finish();

    /// What a line asked for after its command returned: frames, then actions, in order.
    struct Pending {
        int frames = 0;
        std::function<std::string()> action;
    };

    engine::Runtime& rt_;
    float frameSeconds_;
    std::ostream& out_;
    std::function<void()> stepFrame_;
    std::vector<Form> forms_;
    std::vector<std::string> lines_;
    std::size_t nextLine_ = 0;
    ScriptLine current_;
    bool lineOpen_ = false;
    bool finished_ = true;
    std::deque<Pending> pending_;
    int passed_ = 0;
    int failed_ = 0;
    long steppedFrames_ = 0;
    long frameLimit_ = -1;
    double secondsLimit_ = -1;
};

/// Writes the scene dump: every object with path, active flags, tag, world position and
/// rotation (Euler degrees), and each component's listed fields.
std::string dumpScene(engine::Runtime& runtime);

} // namespace app
