/*
 * Gives the button a sprite label that keeps its own colours and is centred again after each
 * resize. For a group label, the members are lined up on each other before the base class places
 * the label as a whole.
 */
#include "vexel/addons/ui/VxUISpriteButton.h"

#include "vexel/group/VxSpriteGroup.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUISpriteButton)
void VxUISpriteButton::bind(rt::ClassBuilder<VxUISpriteButton>& c) {
  c.method("resize", &VxUISpriteButton::resize, {"W", "H"});
  c.method("autoCenterLabel", &VxUISpriteButton::autoCenterLabel);
  c.constructor<double, double, rt::Ref<VxSprite>, rt::Value>({{"X", 0}, {"Y", 0}, "Asset", "OnClick"});
}

void VxUISpriteButton::construct(double x, double y, rt::Ref<VxSprite> labelSprite, rt::Value onClick) {
  VxUITypedButton::construct(x, y, std::move(onClick));
  const rt::Value white = static_cast<int32_t>(0xFFFFFFFFu);
  // Relies on the looks being consecutive numbers from UP to DOWN_TOGGLED, both included.
  for (int32_t look = UP; look <= DOWN_TOGGLED; ++look) set_lookColor(look, white);
  if (labelSprite) set_label(labelSprite);
}

void VxUISpriteButton::resize(double width, double height) {
  VxUITypedButton::resize(width, height);
  // Must follow the base resize, so that centring sees the new button size.
  autoCenterLabel();
}

void VxUISpriteButton::autoCenterLabel() {
  if (!label) return;
  if (auto labels = rt::dynamicCast<group::VxTypedSpriteGroup>(label); labels && labels->group) {
    // Centred on each other first: each on the origin, then all in the box they then cover.
    const group::MemberList& members = labels->group->members;
    auto eachMember = [&](auto&& visit) {
      for (int32_t i = 0; members && i < members->length(); ++i)
        if (auto m = rt::dynamicCast<VxObject>(members->get(i))) visit(*m);
    };
    eachMember([](VxObject& m) {
      m.set_x(-m.get_width() * 0.5);
      m.set_y(-m.get_height() * 0.5);
    });
    // Read between the passes, while the members share a centre. Members 10 and 30 wide start at
    // -5 and -15 and cover 30, so the second pass puts them at 10 and 0.
    const double w = labels->get_width(), h = labels->get_height();
    eachMember([&](VxObject& m) {
      m.set_x((w - m.get_width()) * 0.5);
      m.set_y((h - m.get_height()) * 0.5);
    });
  }
  VxUITypedButton::autoCenterLabel();
}

}  // namespace vexel::addons::ui
