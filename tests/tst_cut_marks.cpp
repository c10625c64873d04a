/*
 * Replays short scripts of marking calls on a CutMarks and compares the ranges and waiting in
 * point left at the end, then checks the static frame-stepping arithmetic by itself. Qt Test pairs
 * each test with the _data slot of the same name, which fills a table first; the test body then
 * runs once per row. Rows share no state, since the marking test builds a new CutMarks for each
 * one.
 */
#include <QTest>

#include "sources/CutMarks.h"

// Lets the tables carry a CutRangeList as a column, because Qt Test stores and fetches cells by
// meta-type.
Q_DECLARE_METATYPE(CutRangeList)

// Marking in and out points, and stepping by frames, apart from any widget.
class TestCutMarks : public QObject
{
    Q_OBJECT

private slots:
    void marks_data();
    void marks();
    void step_data();
    void step();
};

// Steps: "i<ms>" marks in, "o<ms>" marks out (expected to fail when written "O<ms>"),
// "r<ms>" removes the range there, "R<ms>" a removal expected to find nothing, "c" clears.
void TestCutMarks::marks_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<CutRangeList>("ranges");
    QTest::addColumn<qint64>("pending"); // -1: none

    QTest::newRow("in then out") << QStringList{"i1000", "o2500"} << CutRangeList{{1000, 2500}}
                                 << qint64(-1);
    QTest::newRow("ranges stay in the order marked, not of time")
            << QStringList{"i5000", "o6000", "i1000", "o2000"}
            << CutRangeList{{5000, 6000}, {1000, 2000}} << qint64(-1);
    // The out at 3000 equals the in and is refused too, so a range can't be empty.
    QTest::newRow("out before in refused, in still waits")
            << QStringList{"i3000", "O2000", "O3000"} << CutRangeList{} << qint64(3000);
    QTest::newRow("out without in refused") << QStringList{"O2000"} << CutRangeList{} << qint64(-1);
    QTest::newRow("second out refused once used")
            << QStringList{"i0", "o500", "O900"} << CutRangeList{{0, 500}} << qint64(-1);
    QTest::newRow("later in replaces the waiting one")
            << QStringList{"i1000", "i1500", "o2000"} << CutRangeList{{1500, 2000}} << qint64(-1);
    QTest::newRow("clear forgets ranges and the waiting in")
            << QStringList{"i0", "o500", "i700", "c"} << CutRangeList{} << qint64(-1);
    // Ranges are half-open: 500 is already outside 0-500, while 1999 is the last millisecond
    // inside 1000-2000.
    QTest::newRow("remove the range under the position, its end excluded")
            << QStringList{"i0", "o500", "i1000", "o2000", "R500", "r1999"}
            << CutRangeList{{0, 500}} << qint64(-1);
}

void TestCutMarks::marks()
{
    QFETCH(QStringList, steps);
    QFETCH(CutRangeList, ranges);
    QFETCH(qint64, pending);

    CutMarks marks;
    for (const QString &step : steps) {
        // For "c" there are no digits and this gives 0, which that case doesn't use.
        const qint64 ms = step.mid(1).toLongLong();
        switch (step.at(0).toLatin1()) {
        case 'i':
            marks.markIn(ms);
            break;
        case 'o':
            QVERIFY2(marks.markOut(ms), qPrintable(step));
            break;
        case 'O':
            QVERIFY2(!marks.markOut(ms), qPrintable(step));
            break;
        case 'r':
            QVERIFY2(marks.removeAt(ms), qPrintable(step));
            break;
        case 'R':
            QVERIFY2(!marks.removeAt(ms), qPrintable(step));
            break;
        case 'c':
            marks.clear();
            break;
        default:
            // A mistyped step fails the row instead of being skipped unnoticed.
            QFAIL(qPrintable(step));
        }
    }
    QCOMPARE(marks.ranges(), ranges);
    // -1 stands for no waiting in, since 0 is a valid mark.
    QCOMPARE(marks.pendingIn().value_or(-1), pending);
}

void TestCutMarks::step_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("to");

    QTest::newRow("25 forward") << qint64(1000) << 1 << 25 << 1 << qint64(3000) << qint64(1040);
    QTest::newRow("25 back") << qint64(1000) << -1 << 25 << 1 << qint64(3000) << qint64(960);
    // At 40 ms a frame, 1013 is nearest to frame 25 (1000), so one step on is frame 26, 1040.
    QTest::newRow("between frames snaps to the nearest first")
            << qint64(1013) << 1 << 25 << 1 << qint64(3000) << qint64(1040);
    // A frame lasts 1001/30 = 33.37 ms, rounded up to 34; 33 would still fall in the frame before.
    QTest::newRow("NTSC lands past the frame's stamp")
            << qint64(0) << 1 << 30000 << 1001 << qint64(3000) << qint64(34);
    // 300 × 1001/30 is exactly 10010, whereas adding a rounded 34 each time would give 10200. The
    // duration of 0 sets no upper limit here.
    QTest::newRow("NTSC many steps do not drift")
            << qint64(0) << 300 << 30000 << 1001 << qint64(0) << qint64(10010);
    QTest::newRow("clamped at the start")
            << qint64(20) << -3 << 25 << 1 << qint64(3000) << qint64(0);
    QTest::newRow("clamped at the end")
            << qint64(2990) << 5 << 25 << 1 << qint64(3000) << qint64(3000);
    QTest::newRow("unknown rate steps 25 a second")
            << qint64(400) << 1 << 0 << 0 << qint64(3000) << qint64(440);
}

void TestCutMarks::step()
{
    QFETCH(qint64, from);
    QFETCH(int, frames);
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(qint64, duration);
    QFETCH(qint64, to);
    QCOMPARE(CutMarks::step(from, frames, num, den, duration), to);
}

// Needs no display, as only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestCutMarks)
#include "tst_cut_marks.moc"
