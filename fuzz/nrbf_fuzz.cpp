// libFuzzer target for the save-file reader. Beyond "no crash, no leak, no UB" it checks what must
// hold for any input the reader accepts: the graph writes, the written stream reads back and
// writes to the same bytes again; an accepted save record survives repair, writing and reading,
// and its dump format round-trips.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/SaveAndLoad.h"
#include "core/SaveRecordJson.h"
#include "core/nrbf/Reader.h"
#include "core/nrbf/Writer.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void GraphProperties(std::span<const std::uint8_t> in, const nrbf::ReadOptions& options) {
    auto g = nrbf::Read(in, options);
    if (!g) {
        Check(!g.error().empty());
        return;
    }
    auto w = nrbf::Write(*g);
    Check(w.ok());
    auto again = nrbf::Read(*w, options);
    Check(again.ok());
    auto w2 = nrbf::Write(*again);
    Check(w2.ok() && *w2 == *w);
}

void RecordProperties(std::span<const std::uint8_t> in) {
    auto d = SaveAndLoad::Deserialize(in);
    if (!d) return;
    SaveAndLoad::VersionControl(*d, d->version);
    SaveAndLoad::Repair(*d);
    Check(SaveAndLoad::Repair(*d).empty());
    auto bytes = SaveAndLoad::Serialize(*d);
    Check(bytes.ok());
    auto back = SaveAndLoad::Deserialize(*bytes);
    Check(back.ok());
    Check(SaveRecordJson::Write(*back) == SaveRecordJson::Write(*d));
    // The dump format drops the sign of a zero (its reader sees "-0" as the integer 0).
    for (float& f : d->damageFromEnemies)
        if (f == 0) f = 0;
    if (d->highScoreTime == 0) d->highScoreTime = 0;
    if (d->sumTime == 0) d->sumTime = 0;
    std::string json = SaveRecordJson::Write(*d);
    auto parsed = SaveRecordJson::Read(json);
    Check(parsed.ok() && SaveRecordJson::Write(*parsed) == json);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> in(data, size);
    nrbf::ReadOptions general;
    general.maxValues = 1 << 16;  // keeps each run fast; the limit itself is under test too
    GraphProperties(in, general);
    GraphProperties(in, SaveRecordReadOptions());
    RecordProperties(in);
    return 0;
}
