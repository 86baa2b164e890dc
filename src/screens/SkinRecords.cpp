// The skin inventory's file form, apart from the view so the fuzzers can
// build it without the interface.

#include "platform/core/JsonRecord.h"
#include "screens/UISkinView.h"

PIBBET_JSON_RECORD(Tarnwick::SkinInventory, name, cost, owned);
PIBBET_JSON_RECORD(Tarnwick::SaveData, shopList, selected);
