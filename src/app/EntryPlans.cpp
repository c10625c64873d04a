#include "app/EntryPlans.h"

#include <numeric>

#include <QDir>
#include <QFileInfo>

#include "sources/MediaFacts.h"
#include "entries/EntryList.h"
#include "engine/batch/ConversionHost.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/outputs/ExistingOutput.h"
#include "engine/plan/OutputEstimate.h"
#include "engine/outputs/OutputLayout.h"
#include "engine/outputs/OutputNamePattern.h"
#include "engine/run/RunFlags.h"
#include "engine/cut/CutRanges.h"
#include "sources/RecordingDate.h"
#include "sources/CopyCutProbe.h"
#include "platform/PlatformPaths.h"

namespace {

// The form as it is, with an output folder even when none is chosen yet: the plan does not
// depend on the folder.
class PlanForm final : public ConvertCommand::Form
{
public:
    explicit PlanForm(ConvertCommand::Form &form)
        : m_form(form)
    {
    }
    int sourceCount() override { return 1; }
    QString outputFolder() override
    {
        const QString folder = m_form.outputFolder();
        return folder.isEmpty() ? QDir::tempPath() : folder;
    }
    QString optionText(ConvertCommand::Option option) override { return m_form.optionText(option); }
    bool mayCopyVideo() override { return m_form.mayCopyVideo(); }
    bool mayCopyAudio() override { return m_form.mayCopyAudio(); }
    EncoderSpeed speed() override { return m_form.speed(); }
    LibraryChoices library() override { return m_form.library(); }
    TrackChoice trackChoice() override { return m_form.trackChoice(); }
    PictureChoices picture() override { return m_form.picture(); }

private:
    ConvertCommand::Form &m_form;
};

// Only the capture of the options is used; no run is ever started through it.
class NoHost final : public ConversionHost
{
public:
    int sourceCount() override { return 0; }
    int selectedSource() override { return -1; }
    void selectSource(int) override {}
    std::optional<BatchSource> sourceAt(int) override { return std::nullopt; }
    ProfileStringsCopy profileStrings() override { return {}; }
    SourceFacts inspect(const QString &) override { return {}; }
    void showProgress(bool) override {}
    void startProgress(int, int, int) override {}
    void setProgressPosition(int) override {}
    void setConvertLook(ConvertLook) override {}
    bool askYesNo(const QString &) override { return false; }
    void tell(const QString &, bool) override {}
};

// What the run carries beyond a picture and a sound, and what the target cannot hold; a
// plain source's note stays as it was.
QString withTracks(const QString &note, const TrackPlan &tracks)
{
    QStringList parts{note};
    if (const QString carried = tracks.carries(); !carried.isEmpty())
        parts << carried;
    parts << tracks.dropped;
    return parts.join(QStringLiteral("; "));
}

QString noteFor(const PlanRequest &request, const EncodePlan &plan)
{
    if (!plan.problem.isEmpty())
        return QStringLiteral("cannot be converted: ") + plan.problem;
    // The source's picture, made into the output's; the source's sound, whatever becomes of it.
    const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
    const StreamPlan *audio = plan.first(StreamPlan::Kind::Audio);
    const bool picture = video && video->sourceStream >= 0 && video->action != StreamPlan::Action::Drop;
    const bool sound = audio && audio->sourceStream >= 0;
    QString what;
    if (plan.copiesVideo() && plan.copiesAudio())
        what = QStringLiteral("will copy picture and sound");
    else if (plan.copyCut.joinable)
        what = sound ? QStringLiteral("will copy the cut's picture between keyframes, encode the frames at its ends, convert the sound")
                     : QStringLiteral("will copy the cut's picture between keyframes, encode the frames at its ends");
    else if (plan.copiesVideo())
        what = sound ? QStringLiteral("will copy the picture, convert the sound")
                     : QStringLiteral("will copy the picture");
    else if (plan.copiesAudio())
        what = picture ? QStringLiteral("will convert the picture, copy the sound")
                       : QStringLiteral("will copy the sound");
    else
        what = QStringLiteral("will convert");
    const QString size = OutputEstimate::sizeText(OutputEstimate::expectedBytes(request, plan));
    QString note = withTracks(size.isEmpty() ? what : what + QStringLiteral(", ") + size, plan.tracks);
    // A picture that would have been copied but for the user's filters says so.
    if (video && video->reason.startsWith(QLatin1String("it is filtered")))
        note += QStringLiteral("; ") + video->reason;
    // A cut says which part is kept and how long that is, ahead of what becomes of it.
    if (plan.cuts.isEmpty())
        return note;
    // A picture that would have been copied whole, but whose cut cannot be: said, with why.
    const QLatin1String cutAnd("it is cut, and ");
    const QString converted = video && video->reason.startsWith(cutAnd)
                                      ? QStringLiteral("; cut converted: ") + video->reason.mid(cutAnd.size())
                                      : QString();
    return QStringLiteral("%1, lasts %2; %3%4")
            .arg(CutRanges::entryText(plan.cuts),
                 CutRanges::timeText(CutRanges::lengthMs(plan.cuts)), note, converted);
}

// With "Skip files already converted": an entry whose output is there and fits will be
// skipped, which the list says instead of the plan. Any other file at the output's name is not
// the entry's, and the run asks before it replaces it: said first, in a few words before the
// name, so that the line shows it whole; why it is not the entry's follows the plan (the whole
// line is the entry's tool tip).
QString withDoneOutput(const QString &note, const SourceItem &item, const ConversionSettings &settings)
{
    if (!settings.library.skipDone || !OutputNamePattern::problem(settings.library.namePattern.isEmpty()
                                                                          ? OutputNamePattern::defaultPattern()
                                                                          : settings.library.namePattern)
                                               .isEmpty())
        return note;
    // The file, the folder it came from and its cut name the output and judge it.
    BatchSource source = item.forPlan();
    source.tracks = {};
    const QString output = OutputLayout(settings, recordingDate).outputPath(source);
    if (!QFileInfo::exists(output))
        return note;
    // The header's verdict: the notes are made again on every change, and the run reads the
    // media itself before it leaves the file alone.
    const DoneOutput::Verdict verdict = ExistingOutput::judge(source, output, MediaFacts::probe(output),
                                                              settings, DoneOutput::Reading::Header);
    if (verdict.done)
        return QStringLiteral("will skip: ") + verdict.reason;
    return QStringLiteral("will ask before replacing %1 \u00b7 %2 \u00b7 %3")
            .arg(PlatformPaths::fileName(output), note, verdict.reason);
}

} // namespace

std::optional<ConversionSettings> EntryPlans::settings(ConvertCommand::Form &form,
                                                      const ProfileStringsCopy &strings)
{
    NoHost host;
    RunFlags flags;
    ConvertCommand capture(host, flags);
    PlanForm planForm(form);
    if (!capture.captureSettings(planForm))
        return std::nullopt;
    ConversionSettings captured = capture.settings();
    captured.strFormat = strings.outputFormat;
    captured.strVideoCodecOptions = strings.videoCodecArgs;
    captured.strAudioCodecOptions = strings.audioCodecArgs;
    return captured;
}

void EntryPlans::refresh(EntryList &list, ConvertCommand::Form &form,
                         const ProfileStringsCopy &strings)
{
    QList<int> all(list.count());
    std::iota(all.begin(), all.end(), 0);
    refresh(list, form, strings, all);
}

void EntryPlans::refresh(EntryList &list, ConvertCommand::Form &form,
                         const ProfileStringsCopy &strings, const QList<int> &positions)
{
    const std::optional<ConversionSettings> captured = EntryPlans::settings(form, strings);
    const bool usable = captured.has_value();
    const ConversionSettings settings = captured.value_or(ConversionSettings{});
    for (const int pos : positions) {
        const std::optional<SourceItem> item = list.at(pos);
        if (!item)
            continue;
        const QString &path = item->source.path;
        if (!usable || !item->probed || !QFileInfo(path).isFile()) {
            list.setPlanNote(pos, QString());
            continue;
        }
        // Planned as the whole file with its ranges, its output straight in the output folder.
        BatchSource entry = item->forPlan();
        entry.addedFrom.clear();
        entry = withCopyCut(entry);
        PlanRequest request = PlanRequest::forEntry(
                entry, settings,
                QDir(settings.strOutputFolder)
                        .filePath(QFileInfo(path).completeBaseName() + QLatin1Char('.') + settings.strFormat));
        request.passLogPrefix = QDir::temp().filePath(QStringLiteral("cindervale-plan"));
        list.setPlanNote(pos, withDoneOutput(noteFor(request, EncodePlanner::plan(request)), *item, settings));
    }
}
