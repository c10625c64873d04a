/*
 * Asks what to do about a file that occupies an output's name and reports the choice through a
 * callback. Two handlers share one flag: the set-up handler relabels the standard buttons and adds
 * the check box that writes the flag, and the answer handler turns the pressed button into a
 * choice and reads the flag.
 */
#include "app/ExistingFileBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>

#include "platform/PlatformPaths.h"
#include "platform/UserMessages.h"

namespace ExistingFileBox {

namespace {

// Named standard buttons, so that the roles (and Escape) behave as in every other box.
constexpr QMessageBox::StandardButton ReplaceButton = QMessageBox::Yes;
constexpr QMessageBox::StandardButton KeepBothButton = QMessageBox::Save;
constexpr QMessageBox::StandardButton SkipButton = QMessageBox::Cancel;

} // namespace

QString question(const QString &sourcePath, const QString &outputPath)
{
    // Both values go into one arg() call, which replaces them in a single pass: a "%2" inside the
    // output path stays as it is.
    return QStringLiteral("\"%1\" is already there, and it is not a conversion of \"%2\" with this "
                          "profile.\n\nReplace it, keep both (the new file gets a number), or "
                          "skip \"%2\"?")
            .arg(outputPath, PlatformPaths::fileName(sourcePath));
}

QString forAllText()
{
    return QStringLiteral("Do the same for every such file in this run");
}

QString replaceLabel()
{
    return QStringLiteral("Replace");
}

QString keepBothLabel()
{
    return QStringLiteral("Keep both");
}

QString skipLabel()
{
    return QStringLiteral("Skip");
}

QMessageBox *show(QWidget *window, const QString &sourcePath, const QString &outputPath,
                  std::function<void(ExistingAnswer)> onAnswer)
{
    // Shared ownership, because both handlers keep using the flag after this function has
    // returned.
    auto forAll = std::make_shared<bool>(false);
    return UserMessages::showAbove(
            window, UserMessages::applicationName(), question(sourcePath, outputPath),
            QMessageBox::Question, ReplaceButton | KeepBothButton | SkipButton,
            [forAll, onAnswer = std::move(onAnswer)](QMessageBox::StandardButton button) {
                ExistingAnswer answer;
                // Any button other than the first two counts as Skip, so an unexpected value never
                // replaces a file.
                answer.choice = button == ReplaceButton    ? ExistingChoice::Replace
                                : button == KeepBothButton ? ExistingChoice::KeepBoth
                                                           : ExistingChoice::Skip;
                answer.forAll = *forAll;
                onAnswer(answer);
            },
            [forAll](QMessageBox *box) {
                box->button(ReplaceButton)->setText(replaceLabel());
                box->button(KeepBothButton)->setText(keepBothLabel());
                box->button(SkipButton)->setText(skipLabel());
                // Enter keeps both files, so a hasty key press overwrites nothing.
                box->setDefaultButton(KeepBothButton);
                box->setEscapeButton(SkipButton);
                auto *check = new QCheckBox(forAllText(), box);
                QObject::connect(check, &QCheckBox::toggled, box,
                                 [forAll](bool on) { *forAll = on; });
                box->setCheckBox(check);
            });
}

} // namespace ExistingFileBox
