// The reward window's file form, apart from the button so the fuzzers can
// build it without the interface.

#include "platform/core/JsonRecord.h"
#include "screens/ButtonDailyReward.h"

PIBBET_JSON_RECORD(Tarnwick::RewardData, RewardCount, SaveDate);
