#include "game/data/AccountData.h"

#include "game/data/StoredJson.h"

namespace game {

using stored::Json;

std::string AccountData::ToJsonText() const {
    Json j = Json::object();
    j["Account"] = stored::Text(Account);
    j["OpenId"] = stored::Text(OpenId);
    j["PayedDiamond"] = PayedDiamond;
    j["FreeDiamond"] = FreeDiamond;
    return j.dump();
}

bool AccountData::FromJsonText(std::string_view text, AccountData& out, std::string& error,
                               std::vector<std::string>& skipped) {
    stored::ReadJson j;
    if (!stored::ParseObject(text, j, error)) return false;
    stored::ReadNotes notes;
    stored::Read(j, "AccountData", "Account", out.Account, notes);
    stored::Read(j, "AccountData", "OpenId", out.OpenId, notes);
    stored::Read(j, "AccountData", "PayedDiamond", out.PayedDiamond, notes);
    stored::Read(j, "AccountData", "FreeDiamond", out.FreeDiamond, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
    return true;
}

}  // namespace game
