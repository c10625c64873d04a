// What a Theme slider's movement costs: recolouring the whole application and repainting a
// window of the main window's size and population, at once as the dialog does. Also the
// mask scan of a masked skin and one repaint of an alpha skin button.
// Run: QT_QPA_PLATFORM=offscreen bench_skin
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QWindow>

#include "skin/CxSkinButton.h"
#include "skin/VisualManager.h"

namespace {

// A window of 831 x 531 pixels (554 x 327 dialog units) with the kinds and about the
// number of controls of the main window.
std::unique_ptr<QWidget> mainWindowLike()
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(831, 531);
    auto *list = new QListWidget(window.get());
    list->setGeometry(14, 47, 420, 227);
    for (int i = 0; i < 12; ++i)
        list->addItem(QStringLiteral("clip %1.mp4   00:03:12   1280x720").arg(i));
    new QGroupBox(QStringLiteral("Profile"), window.get());
    auto *tabs = new QTabWidget(window.get());
    tabs->setGeometry(455, 318, 364, 200);
    for (const char *name : {"Video", "Audio"}) {
        auto *page = new QWidget;
        for (int i = 0; i < 4; ++i) {
            auto *combo = new QComboBox(page);
            combo->addItem(QStringLiteral("H.264"));
            combo->setGeometry(90, 10 + 30 * i, 250, 24);
        }
        tabs->addTab(page, QString::fromLatin1(name));
    }
    (new QLineEdit(QStringLiteral("/home/user/Videos"), window.get()))
            ->setGeometry(66, 400, 337, 21);
    (new QProgressBar(window.get()))->setGeometry(20, 445, 411, 19);
    (new QSlider(Qt::Horizontal, window.get()))->setGeometry(514, 278, 262, 22);
    (new QPushButton(QStringLiteral("Press to Convert"), window.get()))
            ->setGeometry(73, 475, 300, 36);
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(QColor(255, 140, 0, 160));
    for (int i = 0; i < 8; ++i) {
        auto *button = new CxSkinButton(window.get());
        button->move(10 + 45 * i, 0);
        button->SetAlphaSkin(picture, picture);
    }
    window->show();
    // Painting only happens once the window is exposed.
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return window;
}

void BM_ApplyTheme(benchmark::State &state)
{
    const bool repaint = state.range(0) != 0;
    VisualManager manager;
    auto window = mainWindowLike();
    int hue = 0;
    for (auto _ : state) {
        manager.applySettings(hue, 88);
        if (repaint)
            window->repaint();
        // What else the change posted (updates of every widget) runs before the next move.
        QCoreApplication::processEvents();
        hue = (hue + 1) % 360;
    }
    state.SetLabel(repaint ? "apply + repaint 831x531 window" : "apply only");
}
BENCHMARK(BM_ApplyTheme)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RegionFromMask(benchmark::State &state)
{
    const int side = int(state.range(0));
    QImage mask(side, side, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setBrush(Qt::black);
    painter.drawEllipse(0, 0, side - 1, side - 1);
    painter.end();
    for (auto _ : state)
        benchmark::DoNotOptimize(CxSkinButton::regionFromMask(mask));
}
BENCHMARK(BM_RegionFromMask)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_PaintAlphaButton(benchmark::State &state)
{
    QWidget parent;
    auto *button = new CxSkinButton(&parent);
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(QColor(255, 140, 0, 160));
    button->SetAlphaSkin(picture, picture);
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        button->render(&target);
}
BENCHMARK(BM_PaintAlphaButton)->Unit(benchmark::kMicrosecond);

} // namespace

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
