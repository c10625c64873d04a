// The update answer parser: a typical answer, and the answers that make its search for the
// first non-zero number slowest (every offset reads far before it gives up).
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "update/UpdateAnswer.h"

namespace {

void parse(benchmark::State &state, const QByteArray &answer)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parseUpdateAnswer(answer));
    state.SetBytesProcessed(state.iterations() * answer.size());
}

void typical(benchmark::State &state)
{
    parse(state, QByteArray("\xEF\xBB\xBF"
                            "1|10|http://www.example.org/cindervale/new.html\r\n"));
}

void allSpaces(benchmark::State &state)
{
    parse(state, QByteArray(MaxUpdateAnswerBytes, ' '));
}

void allZeros(benchmark::State &state)
{
    parse(state, QByteArray(MaxUpdateAnswerBytes, '0'));
}

void acceptFullAnswer(benchmark::State &state)
{
    const QByteArray answer(MaxUpdateAnswerBytes, '7');
    for (auto _ : state)
        benchmark::DoNotOptimize(isAcceptableUpdateAnswer(answer));
}

} // namespace

BENCHMARK(typical);
BENCHMARK(allSpaces);
BENCHMARK(allZeros);
BENCHMARK(acceptFullAnswer);
BENCHMARK_MAIN();
