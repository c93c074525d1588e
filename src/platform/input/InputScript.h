#pragma once
// Scripted input: touches, typed text and control axes from a JSON file, fed into Input frame by
// frame. Drives the game in tests, demos and tutorial checks (`skywright --input-script FILE`).
//
// The file is {"steps": [ <step>, ... ]} (or just the array). Each step is an object with one
// action member and, for some actions, a few modifiers. Steps run in order, all in the current
// frame, until one of them takes frames:
//
//   {"down": P}                          press a finger at a position P (below)
//   {"move": P}                          move it
//   {"up": P}  or  {"up": true}          release it there, or where it is
//   {"tap": P}                           press, and release in the next frame
//   {"drag": {"from": P, "to": Q}, "frames": 10}
//                                        press at P, move in equal steps to reach Q after 10
//                                        frames, release in the frame after
// A position is one of
//   [x, y]                               screen pixels from the top-left corner, y down
//   {"screen": [0.43, 0.29]}             fractions of the screen's width and height
//   "Canvas/Shop/BuyButton"              the centre of the widget at that object path
//   {"object": "Plane/Body", "offset": [0.2, 0.1]}
//                                        where a scene object (plus an offset in world units,
//                                        [x, y] or [x, y, z]) shows on the screen
// so that a script holds at any screen size, except for the bare pixels.
//   {"axis": "VerticalStick1", "value": 0.5}   set a virtual control axis (it keeps the value)
//   {"wait": 10}                         let 10 frames pass
//   {"waitFor": "Canvas/Dialog", "timeout": 600}
//                                        wait until that object is active in the scene (at most
//                                        `timeout` frames, 600 if not given; then it fails)
//   {"text": "Wing 2"}                   type text (into the text field being edited)
//   {"key": "Backspace"}                 press Backspace, Return, Escape, Undo or Redo
//   {"screenshot": "after-buy.png"}      ask for a picture of this frame (see SetScreenshotHook)
//   {"expect": {"axis": "AButton", "value": 1, "tolerance": 0.001}}
//   {"expect": {"object": "Canvas/Dialog", "active": true}}
//   {"expect": {"text": "Canvas/Summary/Text", "contains": "balanced"}}
//                                        check a value; a mismatch is recorded as a failure
//   {"log": "text"}                      write a line to the message log
//   {"quit": true}                       ask the game to quit at the end of this frame
//
// Modifiers: "finger" (0 if not given; several fingers may be down at once) on down, move, up,
// tap and drag; "frames" on tap (how long the finger stays down, 1 if not given) and drag; any
// step may carry a "comment". A tap or drag is a gesture: the step after it runs in the frame
// after its release, so two taps in a row at one place are a double tap.
//
// Failures (an expectation that does not hold, a widget path that leads nowhere, a waitFor that
// timed out) are written to the log and kept in Failures(); the script goes on with the next step.
// A file that is not JSON or has a step it does not understand is refused by Load with an
// InputScriptError naming the file and the step.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Record.h"

namespace sw {

class Input;

class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InputScript {
 public:
  // The screen centre of the widget at an object path, in pixels; nothing when there is none.
  using TargetResolver = std::function<std::optional<Vec2>(std::string_view path)>;
  // Where the scene object at a path, moved by a world offset, shows on the screen, in pixels;
  // nothing when there is no such object (or no camera sees it).
  using ObjectResolver = std::function<std::optional<Vec2>(std::string_view path, Vec3 offset)>;
  // Called with the file name of a "screenshot" step, before the frame is drawn: the hook should
  // save the picture of the frame that follows.
  using ScreenshotHook = std::function<void(const std::string& file)>;
  // The text shown by the widget at an object path; nothing when there is no text there.
  using TextReader = std::function<std::optional<std::string>(std::string_view path)>;

  static InputScript Load(const std::string& path);
  static InputScript ParseText(std::string_view text, const std::string& what);
  static InputScript Parse(const Json& document, const std::string& what);

  void SetTargetResolver(TargetResolver resolver) { resolver_ = std::move(resolver); }
  void SetObjectResolver(ObjectResolver resolver) { objectResolver_ = std::move(resolver); }
  void SetScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }
  void SetTextReader(TextReader reader) { textReader_ = std::move(reader); }

  // Runs this frame's part of the script: queues its events into `input` and sets its axes. Call
  // once per frame, before Input::NewFrame.
  void Step(Input& input);

  // True once every step has run and every gesture is released.
  bool Finished() const;
  // The step running now, counted from 1: the last one started while it still takes frames (a
  // wait, a held tap), else the next to start.
  std::size_t CurrentStep() const;
  // Frames stepped so far.
  int FramesRun() const { return frame_ + 1; }
  const std::vector<std::string>& Failures() const { return failures_; }
  const std::string& Name() const { return what_; }
  std::size_t StepCount() const { return steps_.size(); }

 private:
  enum class Action {
    Down,
    Move,
    Up,
    Tap,
    Drag,
    Axis,
    Wait,
    WaitFor,
    Text,
    Key,
    Screenshot,
    Expect,
    Log,
    Quit
  };
  struct Target {
    enum class Kind { Pixels, Screen, Widget, Object };
    Kind kind = Kind::Pixels;
    Vec2 point{0};     // pixels, or fractions of the screen
    std::string path;  // a widget or a scene object
    Vec3 offset{0};    // world units, from the object
  };
  struct ScriptStep {
    Action action;
    int index = 0;  // in the file, for messages
    Target at, to;
    bool upHere = false;
    int finger = 0;
    int frames = 1;
    std::string name;  // axis, object path, text, key, file, message
    float value = 0;
    float tolerance = 1e-4f;
    bool active = true;
    bool expectAxis = false;
    bool expectText = false;
    std::string contains;  // what an expected text holds
  };
  struct Scheduled {
    int frame;
    int kind;  // 0 move, 1 up
    int finger;
    Vec2 position;
  };

  static ScriptStep ParseStep(const Json& j, int index, const std::string& what);
  std::optional<Vec2> Resolve(const Target& t, const ScriptStep& s);
  // Runs one step; false when it has to wait (a waitFor whose object is not there yet).
  bool Run(const ScriptStep& s, Input& input);
  void Fail(const ScriptStep& s, const std::string& message);

  std::string what_;
  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  int frame_ = -1;
  int resumeFrame_ = 0;
  int waitingSince_ = -1;
  std::vector<Scheduled> scheduled_;
  std::vector<std::string> failures_;
  TargetResolver resolver_;
  ObjectResolver objectResolver_;
  Vec2 screenSize_{1280, 720};  // of this frame's input
  ScreenshotHook screenshot_;
  TextReader textReader_;
};

}  // namespace sw
