/*
 * Turns the account record into JSON text and back, using one field list for both directions so
 * that the two agree on names.
 */
#include "game/data/AccountData.h"

#include "game/data/StoredJson.h"

namespace game {

namespace {
// A changed quoted name here would no longer match records stored under the old one.
constexpr auto kFields = std::make_tuple(stored::Plain("Account", &AccountData::Account),
                                         stored::Plain("OpenId", &AccountData::OpenId),
                                         stored::Plain("PayedDiamond", &AccountData::PayedDiamond),
                                         stored::Plain("FreeDiamond", &AccountData::FreeDiamond));
}  // namespace

std::string AccountData::ToJsonText() const {
    return stored::WriteFields(*this, kFields).dump();
}

bool AccountData::FromJsonText(std::string_view text, AccountData& out, std::string& error,
                               std::vector<std::string>& skipped) {
    return stored::ReadRecordText(text, "AccountData", out, kFields, error, skipped);
}

}  // namespace game
