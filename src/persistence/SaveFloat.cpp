/*
 * Lists `value` as the one member in the record's JSON form.
 */
#include "persistence/SaveFloat.h"

#include "platform/core/JsonRecord.h"

PIBBET_JSON_RECORD(Tarnwick::SaveFloat, value);
