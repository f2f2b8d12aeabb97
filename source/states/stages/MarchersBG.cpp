/*
 * Registers the class for lookup by name and starts its shared note list empty.
 */
#include "source/states/stages/MarchersBG.h"

namespace states::stages {

RT_REGISTER(MarchersBG)
void MarchersBG::bind(rt::ClassBuilder<MarchersBG>& c) { c.staticField("animationNotes", &MarchersBG::animationNotes); }

rt::Ref<rt::DynArray> MarchersBG::animationNotes = rt::make<rt::DynArray>();

}  // namespace states::stages
