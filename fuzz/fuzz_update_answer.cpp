// The update server's answer: parseUpdateAnswer against the plain reading of the same bytes,
// and isAcceptableUpdateAnswer on the answer and on the parts of it received first.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QList>

#include "FuzzCheck.h"
#include "UpdateAnswerReference.h"
#include "update/UpdateAnswer.h"

namespace {

bool plainlyAcceptable(QByteArrayView soFar)
{
    return soFar.size() <= MaxUpdateAnswerBytes &&
           !QByteArray(soFar.data(), soFar.size()).split('\0').constFirst().contains('\xff');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView answer(reinterpret_cast<const char *>(data), qsizetype(size));

    const UpdateAnswer parsed = parseUpdateAnswer(answer);
    const UpdateAnswer expected = UpdateAnswerReference::read(answer.toByteArray());
    FUZZ_CHECK(parsed.newestMS == expected.newestMS);
    FUZZ_CHECK(parsed.infoUrl == expected.infoUrl);
    isWebAddress(parsed.infoUrl);

    // The check runs on what has arrived so far: once a part is refused, every longer part
    // is refused too.
    bool refusedBefore = false;
    for (qsizetype received = 0; received <= answer.size();
         received += qMax<qsizetype>(1, answer.size() / 16)) {
        const bool acceptable = isAcceptableUpdateAnswer(answer.first(received));
        FUZZ_CHECK(acceptable == plainlyAcceptable(answer.first(received)));
        FUZZ_CHECK(!(refusedBefore && acceptable));
        refusedBefore = !acceptable;
    }
    FUZZ_CHECK(isAcceptableUpdateAnswer(answer) == plainlyAcceptable(answer));
    return 0;
}
