// The script driver: plays a scenario file headless, one command a line, on a fixed frame
// time, and checks what the player would see and what is stored.
//
//   frames N | wait SECONDS
//   activate OBJ true|false    set static Class.field VALUE    set field OBJ Class.field VALUE
//   place OBJ X Y Z            click OBJ                        dump FILE
//   expect scene NAME          expect active OBJ true|false     expect near OBJ X Y Z TOL
//   expect static Class.field VALUE                             expect field OBJ Class.field VALUE
//   expect count-tag TAG N     expect pref int|float|string|absent KEY [VALUE] [TOL]
//   expect file RELPATH exists|absent    expect log "TEXT"      expect nolog "TEXT"
//
// OBJ is a slash path from a scene root, `tag:TAG` (the first active object with that tag), or
// else the first object of that name in the loaded scenes (active or not, hierarchy order).
// Other layers add commands with addCommand / addCheck (screen, input, ads).
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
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

class ScriptDriver {
public:
    /// A command returns an empty string on success or what went wrong.
    using Command = std::function<std::string(const ScriptLine& line)>;

    ScriptDriver(engine::Runtime& runtime, float frameSeconds, std::ostream& out);

    /// `name` is the first word ("tap") or, for checks, "expect <word>" ("expect text").
    void addCommand(const std::string& name, Command command);
    /// Steps one frame of the game (the app supplies it: input, runtime, rendering).
    void setFrameStepper(std::function<void()> step) { stepFrame_ = std::move(step); }

    /// Runs the file; returns the process exit code (0 when every check passed).
    int runFile(const std::string& path);
    int runText(const std::string& text);

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    float frameSeconds() const { return frameSeconds_; }
    void stepFrames(int n);

    /// Resolves OBJ as described above; nullptr when nothing matches.
    engine::SceneObject* resolve(const std::string& ref) const;
    /// Resolves OBJ or returns an error text naming it.
    engine::SceneObject* require(const std::string& ref, std::string& error) const;

    /// Finds "Class.field" on the object's component of that class (or the class's
    /// class-wide fields); the listing lives in `holder`. Returns an error text or "".
    std::string lookupField(const std::string& objRef, const std::string& qualified,
                            engine::FieldList& holder, const engine::Field*& out) const;

private:
    void registerBuiltins();
    void runLine(const ScriptLine& line);
    std::string commandKey(const ScriptLine& line) const;

    engine::Runtime& rt_;
    float frameSeconds_;
    std::ostream& out_;
    std::function<void()> stepFrame_;
    std::map<std::string, Command> commands_;
    int passed_ = 0;
    int failed_ = 0;
};

/// Writes the scene dump: every object with path, active flags, tag, world position and
/// rotation (Euler degrees), and each component's listed fields.
std::string dumpScene(engine::Runtime& runtime);

} // namespace app
