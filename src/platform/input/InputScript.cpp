/*
 * Reads a list of input steps from JSON and plays it frame by frame into Input, checking the
 * scene, axes and texts on the way. Load, ParseText and Parse lead to ParseStep, which refuses a
 * malformed step with InputScriptError before anything runs. Step is then called once per frame:
 * it advances frame_, sends the moves and releases due from scheduled_, and runs further steps
 * once resumeFrame_ is reached. Problems met while running are collected in failures_ and do not
 * stop the script.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"

namespace sw {
namespace {

// `action` is the number ParseStep casts to InputScript::Action, and `modifiers` names the members
// allowed beside the action itself and "comment".
struct ActionName {
  const char* name;
  int action;
  std::set<std::string> modifiers;
};

// A new action needs an entry here, the matching enum value, and a case in both ParseStep and Run.
// The members inside an "expect" object are not modifiers; ParseStep checks those itself.
const std::vector<ActionName>& ActionNames() {
  // Order matches InputScript::Action.
  static const std::vector<ActionName> names = {
      {"down", 0, {"finger"}},
      {"move", 1, {"finger"}},
      {"up", 2, {"finger"}},
      {"tap", 3, {"finger", "frames"}},
      {"drag", 4, {"finger", "frames"}},
      {"axis", 5, {"value"}},
      {"wait", 6, {}},
      {"waitFor", 7, {"timeout"}},
      {"text", 8, {}},
      {"key", 9, {}},
      {"screenshot", 10, {}},
      {"expect", 11, {}},
      {"log", 12, {}},
      {"quit", 13, {}},
  };
  return names;
}

std::string ActionList() {
  std::string out;
  for (const auto& a : ActionNames()) out += (out.empty() ? "" : ", ") + std::string(a.name);
  return out;
}

// The step index in the message counts from 0. Because this never returns, callers can use the
// value they have just checked without an else branch.
[[noreturn]] void Bad(const std::string& what, int index, const std::string& problem) {
  throw InputScriptError(what + ": step " + std::to_string(index) + ": " + problem);
}

Vec2 ReadPoint(const Json& j, const std::string& what, int index, const char* member) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    Bad(what, index, std::string("'") + member + "' should be a screen position [x, y] in pixels");
  // The finite check comes after the conversion because a number that fits a JSON double can be
  // too large for a float.
  const Vec2 p(j[0].get<float>(), j[1].get<float>());
  if (!std::isfinite(p.x) || !std::isfinite(p.y))
    Bad(what, index, std::string("'") + member + "' is not finite");
  return p;
}

// The range is tested as long long before narrowing to int, so 3000000000 is refused rather than
// wrapped. A number written as 2.0 is refused too, since it is not stored as an integer.
int ReadCount(const Json& j, const std::string& what, int index, const char* member, int least) {
  if (!j.is_number_integer() || j.get<long long>() < least || j.get<long long>() > 1000000)
    Bad(what, index,
        std::string("'") + member + "' should be a whole number of at least " + std::to_string(least));
  return j.get<int>();
}

std::string ReadString(const Json& j, const std::string& what, int index, const char* member) {
  if (!j.is_string()) Bad(what, index, std::string("'") + member + "' should be a text");
  return j.get<std::string>();
}

}  // namespace

// A read failure is rethrown as InputScriptError, so a caller handles one type for both unreadable
// and malformed scripts.
InputScript InputScript::Load(const std::string& path) {
  std::string text;
  try {
    text = ReadRecordFileText(path);
  } catch (const std::exception& e) {
    throw InputScriptError(std::string("input script: ") + e.what());
  }
  return ParseText(text, "input script '" + path + "'");
}

InputScript InputScript::ParseText(std::string_view text, const std::string& what) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const std::exception& e) {
    throw InputScriptError(what + " is not JSON: " + e.what());
  }
  return Parse(doc, what);
}

// Takes either a bare array of steps or an object with a "steps" member; other members of that
// object are ignored. `what` is kept in the script because failures during the run start with it
// as well.
InputScript InputScript::Parse(const Json& document, const std::string& what) {
  const Json* steps = &document;
  if (document.is_object()) {
    auto it = document.find("steps");
    if (it == document.end()) throw InputScriptError(what + ": has no \"steps\" array");
    steps = &*it;
  }
  if (!steps->is_array()) throw InputScriptError(what + ": \"steps\" should be an array of steps");
  InputScript script;
  script.what_ = what;
  for (std::size_t i = 0; i < steps->size(); ++i)
    script.steps_.push_back(ParseStep((*steps)[i], static_cast<int>(i), what));
  return script;
}

InputScript::ScriptStep InputScript::ParseStep(const Json& j, int index, const std::string& what) {
  if (!j.is_object()) Bad(what, index, "should be an object such as {\"tap\": [640, 360]}");
  const ActionName* found = nullptr;
  // Only the step's own members are searched, so the "text" or "axis" inside an "expect" object
  // does not count as a second action.
  for (const auto& a : ActionNames()) {
    if (j.contains(a.name)) {
      if (found)
        Bad(what, index,
            std::string("has two actions, '") + found->name + "' and '" + a.name +
                "'; give each its own step");
      found = &a;
    }
  }
  if (!found) Bad(what, index, "has no action; expected one of " + ActionList());
  // Unknown members are errors, so a misspelt "frame" on a tap is reported instead of silently
  // leaving the default in force.
  for (const auto& [key, value] : j.items()) {
    if (key == found->name || key == "comment" || found->modifiers.count(key)) continue;
    Bad(what, index, "'" + key + "' is not understood with '" + found->name + "'");
  }
  ScriptStep s;
  s.action = static_cast<Action>(found->action);
  s.index = index;
  const Json& arg = j.at(found->name);
  // The minimum of 0 keeps scripted fingers apart from the mouse and its mirror, which use -1 and
  // -2.
  if (auto f = j.find("finger"); f != j.end()) s.finger = ReadCount(*f, what, index, "finger", 0);
  // Reads the ways to say where to touch: a string is a widget path, {"screen"} a fraction of the
  // screen, {"object"} a scene object with an optional offset, and anything else must be a pixel
  // pair. Paths are only stored here; Resolve looks them up when the step runs, so a widget that
  // has moved by then is touched at its new place.
  auto target = [&](const Json& t, const char* member) {
    using Kind = Target::Kind;
    Target out;
    const std::string m(member);
    if (t.is_string()) {
      out.kind = Kind::Widget;
      out.path = t.get<std::string>();
      if (out.path.empty()) Bad(what, index, "'" + m + "' names no object");
    } else if (t.is_object() && t.contains("screen") && t.size() == 1) {
      out.kind = Kind::Screen;
      out.point = ReadPoint(t["screen"], what, index, member);
    } else if (t.is_object() && t.contains("object") &&
               (t.size() == 1 || (t.size() == 2 && t.contains("offset")))) {
      out.kind = Kind::Object;
      out.path = ReadString(t["object"], what, index, member);
      if (out.path.empty()) Bad(what, index, "'" + m + "' names no object");
      if (auto o = t.find("offset"); o != t.end()) {
        const bool numbers = o->is_array() && (o->size() == 2 || o->size() == 3) &&
                             std::all_of(o->begin(), o->end(), [](const Json& v) { return v.is_number(); });
        if (!numbers)
          Bad(what, index, "'offset' of '" + m + "' should be [x, y] or [x, y, z] in world units");
        for (std::size_t k = 0; k < o->size(); ++k) out.offset[static_cast<int>(k)] = (*o)[k].get<float>();
      }
    } else if (t.is_object()) {
      Bad(what, index,
          "'" + m +
              "' should be [x, y], {\"screen\": [fx, fy]}, a widget path or {\"object\": path, \"offset\": "
              "[x, y]}");
    } else {
      out.point = ReadPoint(t, what, index, member);
    }
    return out;
  };
  switch (s.action) {
    case Action::Down:
    case Action::Move:
      s.at = target(arg, found->name);
      break;
    case Action::Up:
      // Only the value true means a release in place. A false goes on to target and is refused
      // there as not being a position.
      if (arg.is_boolean() && arg.get<bool>())
        s.upHere = true;
      else
        s.at = target(arg, "up");
      break;
    case Action::Tap:
      s.at = target(arg, "tap");
      if (auto f = j.find("frames"); f != j.end()) s.frames = ReadCount(*f, what, index, "frames", 1);
      break;
    case Action::Drag:
      if (!arg.is_object() || !arg.contains("from") || !arg.contains("to") || arg.size() != 2)
        Bad(what, index, "'drag' should be {\"from\": [x, y] or a path, \"to\": [x, y] or a path}");
      s.at = target(arg["from"], "from");
      s.to = target(arg["to"], "to");
      s.frames = 10;
      if (auto f = j.find("frames"); f != j.end()) s.frames = ReadCount(*f, what, index, "frames", 1);
      break;
    case Action::Axis: {
      s.name = ReadString(arg, what, index, "axis");
      if (s.name.empty()) Bad(what, index, "'axis' names no axis");
      auto v = j.find("value");
      if (v == j.end() || !v->is_number() || !std::isfinite(v->get<float>()))
        Bad(what, index, "'axis' needs a number \"value\"");
      s.value = v->get<float>();
      break;
    }
    case Action::Wait:
      // A wait of 0 is allowed and lets the next step run in the same frame.
      s.frames = ReadCount(arg, what, index, "wait", 0);
      break;
    case Action::WaitFor:
      s.name = ReadString(arg, what, index, "waitFor");
      // The timeout is counted in frames, not seconds, and is 600 unless given.
      s.frames = 600;
      if (auto f = j.find("timeout"); f != j.end()) s.frames = ReadCount(*f, what, index, "timeout", 1);
      break;
    case Action::Text:
      s.name = ReadString(arg, what, index, "text");
      break;
    case Action::Key:
      s.name = ReadString(arg, what, index, "key");
      // Checked here because Run dereferences the result of KeyFromName without testing it.
      if (!KeyFromName(s.name))
        Bad(what, index,
            "'key' should be \"Backspace\", \"Return\", \"Escape\", \"Undo\" or \"Redo\", not \"" + s.name +
                "\"");
      break;
    case Action::Screenshot:
      s.name = ReadString(arg, what, index, "screenshot");
      if (s.name.empty()) Bad(what, index, "'screenshot' needs a file name");
      break;
    case Action::Expect: {
      if (!arg.is_object()) Bad(what, index, "'expect' should be an object");
      // The form is chosen by the first of "axis", "object" and "text" that is present. Each form
      // then refuses members of the others, so an expectation naming two of them is an error
      // rather than half checked.
      if (arg.contains("axis")) {
        s.expectAxis = true;
        s.name = ReadString(arg["axis"], what, index, "axis");
        if (!arg.contains("value") || !arg["value"].is_number())
          Bad(what, index, "'expect' of an axis needs a number \"value\"");
        s.value = arg["value"].get<float>();
        if (arg.contains("tolerance")) {
          if (!arg["tolerance"].is_number() || arg["tolerance"].get<float>() < 0)
            Bad(what, index, "'tolerance' should be a number of at least 0");
          s.tolerance = arg["tolerance"].get<float>();
        }
        for (const auto& [key, value] : arg.items())
          if (key != "axis" && key != "value" && key != "tolerance")
            Bad(what, index, "'" + key + "' is not understood in an axis expectation");
      } else if (arg.contains("object")) {
        s.name = ReadString(arg["object"], what, index, "object");
        if (!arg.contains("active") || !arg["active"].is_boolean())
          Bad(what, index, "'expect' of an object needs \"active\": true or false");
        s.active = arg["active"].get<bool>();
        for (const auto& [key, value] : arg.items())
          if (key != "object" && key != "active")
            Bad(what, index, "'" + key + "' is not understood in an object expectation");
      } else if (arg.contains("text")) {
        s.expectText = true;
        s.name = ReadString(arg["text"], what, index, "text");
        if (!arg.contains("contains") || !arg["contains"].is_string())
          Bad(what, index, "'expect' of a text needs a string \"contains\"");
        s.contains = arg["contains"].get<std::string>();
        for (const auto& [key, value] : arg.items())
          if (key != "text" && key != "contains")
            Bad(what, index, "'" + key + "' is not understood in a text expectation");
      } else {
        Bad(what, index, "'expect' should name an \"axis\", an \"object\" or a \"text\"");
      }
      break;
    }
    case Action::Log:
      s.name = ReadString(arg, what, index, "log");
      break;
    case Action::Quit:
      if (!arg.is_boolean()) Bad(what, index, "'quit' should be true");
      // With false the step is accepted but does nothing when it runs.
      s.active = arg.get<bool>();
      break;
  }
  return s;
}

// Records the failure and returns, so the script goes on and one run can report several failures.
void InputScript::Fail(const ScriptStep& s, const std::string& message) {
  std::string line = what_ + ": step " + std::to_string(s.index) + ": " + message;
  Log::Error(line);
  failures_.push_back(std::move(line));
}

// Gives the pixel position of a target, or nothing after recording the failure, so callers must
// not report it again. A resolver that was not set counts as finding nothing. A screen target of
// (0.5, 0.25) on a 1280 by 720 screen becomes (640, 180).
std::optional<Vec2> InputScript::Resolve(const Target& t, const ScriptStep& s) {
  std::optional<Vec2> p;
  switch (t.kind) {
    case Target::Kind::Pixels:
      return t.point;
    case Target::Kind::Screen:
      return t.point * screenSize_;
    case Target::Kind::Widget:
      if (resolver_) p = resolver_(t.path);
      if (!p) Fail(s, "there is no widget at '" + t.path + "' to touch");
      return p;
    case Target::Kind::Object:
      if (objectResolver_) p = objectResolver_(t.path, t.offset);
      if (!p) Fail(s, "there is no scene object at '" + t.path + "' in view to touch");
      return p;
  }
  return p;
}

// Returns false only while a waitFor is still waiting, which makes Step try the same step again
// next frame. A step that fails returns true, so the script moves past it.
bool InputScript::Run(const ScriptStep& s, Input& input) {
  switch (s.action) {
    case Action::Down:
      if (const auto p = Resolve(s.at, s)) input.FingerDown(s.finger, *p);
      return true;
    case Action::Move:
      if (const auto p = Resolve(s.at, s)) input.FingerMove(s.finger, *p);
      return true;
    case Action::Up:
      if (s.upHere) {
        input.FingerUp(s.finger);
      } else if (const auto p = Resolve(s.at, s)) {
        input.FingerUp(s.finger, *p);
      } else {
        input.FingerUp(s.finger);  // released where it is: a finger is never left down
      }
      return true;
    case Action::Tap: {
      const auto p = Resolve(s.at, s);
      if (!p) return true;
      input.FingerDown(s.finger, *p);
      // Kind 1 is a release and kind 0 a move, as Step reads them. A tap of 1 frame started in
      // frame 10 is released in frame 11, and the next step can run in frame 12.
      scheduled_.push_back({frame_ + s.frames, 1, s.finger, *p});
      resumeFrame_ = frame_ + s.frames + 1;
      return true;
    }
    case Action::Drag: {
      const auto from = Resolve(s.at, s);
      // The end is looked up only when the start was found, so a drag reports at most one missing
      // target, and no finger goes down unless both are known.
      const auto to = from ? Resolve(s.to, s) : std::nullopt;
      if (!from || !to) return true;
      input.FingerDown(s.finger, *from);
      // A drag of 4 frames from x 0 to x 100 started in frame 20 moves to 25, 50, 75 and 100 in
      // frames 21 to 24. The release follows in frame 25, so the finger rests at its end for a
      // frame first, and the next step can run in frame 26.
      for (int k = 1; k <= s.frames; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(s.frames);
        scheduled_.push_back({frame_ + k, 0, s.finger, glm::mix(*from, *to, t)});
      }
      scheduled_.push_back({frame_ + s.frames + 1, 1, s.finger, *to});
      resumeFrame_ = frame_ + s.frames + 2;
      return true;
    }
    case Action::Axis:
      VirtualAxes::Set(s.name, s.value);
      return true;
    case Action::Wait:
      resumeFrame_ = frame_ + s.frames;
      return true;
    case Action::WaitFor: {
      // waitingSince_ is -1 when no wait is in progress, and every way out that ends the wait must
      // restore that, or the next waitFor would inherit this one's start. The object is tested
      // before the timeout, so one that becomes active in the last allowed frame still passes.
      if (waitingSince_ < 0) waitingSince_ = frame_;
      const SceneObject* o = Engine::Get().ActiveScene().Find(s.name);
      if (o && o->ActiveInHierarchy()) {
        waitingSince_ = -1;
        return true;
      }
      if (frame_ - waitingSince_ >= s.frames) {
        waitingSince_ = -1;
        Fail(s, "'" + s.name + "' did not become active within " + std::to_string(s.frames) + " frames");
        return true;
      }
      return false;
    }
    case Action::Text:
      input.TypeText(s.name);
      return true;
    case Action::Key:
      input.PressKey(*KeyFromName(s.name));
      return true;
    case Action::Screenshot:
      // Without a screenshot callback this only logs a warning and is not a failure.
      if (screenshot_)
        screenshot_(s.name);
      else
        Log::Warning(what_ + ": step " + std::to_string(s.index) +
                     ": no screenshot can be taken in this run");
      return true;
    case Action::Expect:
      if (s.expectAxis) {
        const float v = VirtualAxes::Get(s.name);
        // Written as a negated comparison so that a NaN axis value fails the check.
        if (!(std::fabs(v - s.value) <= s.tolerance))
          Fail(s, "axis '" + s.name + "' is " + std::to_string(v) + ", expected " + std::to_string(s.value));
      } else if (s.expectText) {
        // Without a text reader the text counts as missing and the step fails. An empty "contains"
        // accepts any text that is found.
        const std::optional<std::string> text = textReader_ ? textReader_(s.name) : std::nullopt;
        if (!text)
          Fail(s, "no text at '" + s.name + "'");
        else if (text->find(s.contains) == std::string::npos)
          Fail(s, "'" + s.name + "' says \"" + *text + "\", expected it to hold \"" + s.contains + "\"");
      } else {
        const SceneObject* o = Engine::Get().ActiveScene().Find(s.name, true);
        // A missing object counts as not active, so expecting "active": false also passes when the
        // object is not in the scene.
        const bool active = o && o->ActiveInHierarchy();
        if (active != s.active)
          Fail(s, "'" + s.name + "' is " + (o ? (active ? "active" : "inactive") : "not in the scene") +
                      ", expected it " + (s.active ? "active" : "inactive"));
      }
      return true;
    case Action::Log:
      Log::Info(what_ + ": " + s.name);
      return true;
    case Action::Quit:
      if (s.active) Engine::Get().Quit();
      return true;
  }
  return true;
}

// Call once per frame, as all waits and drags are counted in these calls. The screen size is
// refreshed first because Resolve uses it for screen targets.
void InputScript::Step(Input& input) {
  ++frame_;
  screenSize_ = input.ScreenSize();
  // Due moves and releases go out before new steps run, so the events of an earlier tap or drag
  // reach the queue ahead of those of the next step.
  for (const Scheduled& e : scheduled_) {
    if (e.frame != frame_) continue;
    if (e.kind == 0)
      input.FingerMove(e.finger, e.position);
    else
      input.FingerUp(e.finger, e.position);
  }
  std::erase_if(scheduled_, [this](const Scheduled& e) { return e.frame <= frame_; });
  // Several steps can run in one frame: the loop goes on until a step moves resumeFrame_ past this
  // frame, a waitFor is not yet satisfied or the script ends. An "axis" followed by a "key"
  // therefore takes effect in the same frame.
  while (next_ < steps_.size() && frame_ >= resumeFrame_) {
    if (!Run(steps_[next_], input)) break;
    ++next_;
  }
}

// Counts from 1. next_ already points past a started step, so while a tap, drag or wait is still
// playing out its own number is next_; otherwise the step to run is next_ + 1. After the last step
// this is one more than the number of steps.
std::size_t InputScript::CurrentStep() const {
  const bool lastStillRunning = !scheduled_.empty() || frame_ < resumeFrame_ - 1;
  return lastStillRunning && next_ > 0 ? next_ : next_ + 1;
}

// The frame before resumeFrame_ is the last one a step occupies, hence the - 1: a final tap of 1
// frame run in frame 10 sets resumeFrame_ to 12, and the script is finished after the release in
// frame 11.
bool InputScript::Finished() const {
  return next_ >= steps_.size() && scheduled_.empty() && frame_ >= resumeFrame_ - 1;
}

}  // namespace sw
