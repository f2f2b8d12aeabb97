/*
 * Builds the two tooltip records field by field, with TooltipData::make calling TooltipStyle::make
 * for its style.
 */
#include "vexel/addons/ui/TooltipRecords.h"

namespace vexel::addons::ui {

rt::Ref<rt::Record> TooltipStyle::make() {
  // Matches the number of fields set below (6 + 2 + 1 + 1 + 4 + 4); adjust it when adding one.
  auto style = rt::Record::withCapacity(18);
  for (const char* name : {"titleFormat", "bodyFormat", "titleBorder", "bodyBorder", "titleOffset", "bodyOffset"})
    style->set(name, rt::Value());
  style->set("titleWidth", -1);
  style->set("bodyWidth", -1);
  style->set("background", rt::Value());
  style->set("borderSize", -1);
  for (const char* name : {"borderColor", "arrow", "autoSizeHorizontal", "autoSizeVertical"}) style->set(name, rt::Value());
  for (const char* name : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"}) style->set(name, -1);
  return style;
}

rt::Ref<rt::Record> TooltipData::make() {
  auto data = rt::Record::withCapacity(4);
  data->set("title", rt::Value(rt::String("")));
  data->set("body", rt::Value(rt::String("")));
  data->set("anchor", rt::Value());
  // A new style for each record, so changing one tooltip's look leaves the others alone.
  data->set("style", rt::Value(TooltipStyle::make()));
  return data;
}

}  // namespace vexel::addons::ui
