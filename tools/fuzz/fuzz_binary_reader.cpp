// Feeds arbitrary bytes to the binary reader. The first byte sizes a short script of reads; the
// rest is the stream. Every read must either succeed or throw FastBinnayException, never step
// past the data; whatever was read must survive a write and a second read unchanged, and the
// writer's form must be stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "game/data/FastBinnayException.h"
#include "game/data/FastBinnayReader.h"
#include "game/data/FastBinnayWriter.h"

namespace {

using Value = std::variant<std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, std::string, bool>;

void Check(bool ok) {
    if (!ok) std::abort();
}

// Runs the script until it fails or the stream ends; the values read are appended to `out`.
void ReadAll(const std::string& stream, const std::vector<std::uint8_t>& script, std::vector<Value>& out,
             std::size_t maxValues) {
    std::istringstream in(stream);
    game::FastBinnayReader r;
    r.Init(in);
    std::int64_t last = 0;
    for (std::size_t i = 0; i < maxValues; ++i) {
        try {
            switch (script[i % script.size()] % 6) {
                case 0:
                    out.emplace_back(r.ReadInt32());
                    break;
                case 1:
                    out.emplace_back(r.ReadUInt32());
                    break;
                case 2:
                    out.emplace_back(r.ReadInt64());
                    break;
                case 3:
                    out.emplace_back(r.ReadUInt64());
                    break;
                case 4:
                    out.emplace_back(r.ReadString());
                    break;
                default:
                    out.emplace_back(r.ReadBoolean());
                    break;
            }
        } catch (const game::FastBinnayException&) {
            Check(r.position() <= static_cast<std::int64_t>(stream.size()));
            return;
        }
        Check(r.position() > last && r.position() <= static_cast<std::int64_t>(stream.size()));
        last = r.position();
    }
}

// Writes the values; false when a text is too long for the form (a damaged text can grow when
// its bad bytes are replaced), in which case only the values before it are written.
bool WriteAll(const std::vector<Value>& values, std::string& bytes, std::size_t& written) {
    std::ostringstream out;
    game::FastBinnayWriter w;
    w.Init(out);
    written = 0;
    bool complete = true;
    for (const Value& v : values) {
        try {
            std::visit([&](const auto& x) { w.Write(x); }, v);
        } catch (const game::FastBinnayException& e) {
            Check(e.error() == game::FastBinnayError::TooBigBlock && std::get<std::string>(v).size() > 256);
            complete = false;
            break;
        }
        ++written;
    }
    w.Flush();
    bytes = out.str();
    Check(w.position() == static_cast<std::int64_t>(bytes.size()));
    return complete;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t scriptLen = std::min<std::size_t>(data[0] % 16 + 1, size - 1);
    if (scriptLen == 0) return 0;
    const std::vector<std::uint8_t> script(data + 1, data + 1 + scriptLen);
    const std::string stream(reinterpret_cast<const char*>(data + 1 + scriptLen), size - 1 - scriptLen);

    std::vector<Value> first;
    ReadAll(stream, script, first, 4096);

    std::string bytes;
    std::size_t written = 0;
    WriteAll(first, bytes, written);

    std::vector<Value> second;
    ReadAll(bytes, script, second, written);
    Check(second.size() == written);
    for (std::size_t i = 0; i < written; ++i) Check(second[i] == first[i]);

    std::string again;
    std::size_t writtenAgain = 0;
    std::vector<Value> prefix(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(written));
    WriteAll(prefix, again, writtenAgain);
    Check(again == bytes);
    return 0;
}
