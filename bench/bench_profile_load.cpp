// What a gallery pick costs: LoadProfile reads "Mapping.xml", the option data or the
// default lists and the preset afresh, and refills the seven lists. The goal is well under
// 10 ms per profile, so a pick feels instant. Also a codec choice, which reads the mapping
// and the preset again.
//
//   build-*/bin/bench_profile_load [--benchmark_filter=Widgets]

#include <benchmark/benchmark.h>

#include <QApplication>

#include "profiles/OptionSheet.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"

namespace {

void loadHeadless(benchmark::State &state)
{
    const int number = int(state.range(0));
    ProfileSession session(ProfileSession::defaultDataFolder());
    for (auto _ : state)
        session.OnProfileSelected(number);
    if (!session.problems().messages().isEmpty())
        state.SkipWithError("the data files have problems");
    state.SetLabel(ProfileNames::caption(number).toStdString());
}

void loadWidgets(benchmark::State &state)
{
    const int number = int(state.range(0));
    OptionSheet sheet;
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
    sheet.show();
    for (auto _ : state) {
        session.OnProfileSelected(number);
        QApplication::processEvents(); // the repaint of the refilled boxes
    }
    state.SetLabel(ProfileNames::caption(number).toStdString());
}

void codecChoiceWidgets(benchmark::State &state)
{
    OptionSheet sheet;
    ProfileSession session(ProfileSession::defaultDataFolder(), sheet.optionLists());
    sheet.bind(&session);
    sheet.show();
    session.OnProfileSelected(1); // MP4: H.264 with the longest value lists
    for (auto _ : state) {
        session.chooseVideoCodec(QStringLiteral("MPEG-4"));
        QApplication::processEvents();
    }
}

void allProfiles(benchmark::internal::Benchmark *b)
{
    for (int n = 0; n < ProfileNames::count; ++n)
        b->Arg(n);
    b->ArgName("profile")->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(loadHeadless)->Apply(allProfiles);
BENCHMARK(loadWidgets)->Apply(allProfiles);
BENCHMARK(codecChoiceWidgets)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
