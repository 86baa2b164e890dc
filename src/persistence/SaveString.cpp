/*
 * Names `value` as the single member of the record's JSON form.
 */
#include "persistence/SaveString.h"

#include "platform/core/JsonRecord.h"

PIBBET_JSON_RECORD(VoskGames::SaveString, value);
