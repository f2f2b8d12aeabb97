/*
 * Registers the class for reflection and reports the missing support on construction; the bound
 * operations are the header's empty bodies.
 */
#include "vexel/effects/postprocess/PostProcess.h"

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::effects::postprocess {

RT_REGISTER(PostProcess)
void PostProcess::bind(rt::ClassBuilder<PostProcess>& c) {
  c.property("to", nullptr, &PostProcess::set_to);
  c.method("enable", &PostProcess::enable, {"to"});
  c.method("capture", &PostProcess::capture);
  c.method("rebuild", &PostProcess::rebuild);
  c.method("update", &PostProcess::update, {"elapsed"});
  c.method("render", &PostProcess::render, {"rect"});
  c.method("setUniform", &PostProcess::setUniform, {"uniform", "value"});
  c.method("set_to", &PostProcess::set_to, {"value"});
  c.constructor<rt::String>({"fragmentShader"});
}

// The shader source is ignored. Without a log front end the object is still made, only silently.
void PostProcess::construct(rt::String) {
  if (VxG::log) VxG::log->error(kUnsupported);
}

}  // namespace vexel::effects::postprocess
