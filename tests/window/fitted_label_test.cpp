// A label whose text must stay in a box: where even the smallest size is taller than the box (a
// very large font resolution), the text is centred on the box instead of placed by crossed
// bounds (undefined; the sanitizer build's library checks stop on it).

#include "fitted_label.h"
#include "fonts.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class FittedLabelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::SubstituteJapaneseGothic(); }

    void inkTallerThanItsBoxIsCentredOnIt() {
        for (const int boxHeight : {3, 5}) {
            FittedLabel label(u"国終了"_s);
            label.setFont(QFont(JapaneseFontFamily, 9));
            label.resize(120, 40);
            const QRect box(4, 10, 100, boxHeight);
            label.Fit(box, 0, u"国終了（）gjpqy5/20"_s);
            QImage image(label.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            label.render(&image);
            // Centred, the ink covers the whole height of the box: above and below it is cut.
            for (int y = box.top(); y <= box.bottom(); ++y) {
                bool ink = false;
                for (int x = box.left(); x <= box.right() && !ink; ++x)
                    ink = image.pixelColor(x, y).lightness() < 200;
                QVERIFY2(ink,
                         qPrintable(u"no ink on row %1 of a box %2 high"_s.arg(y).arg(boxHeight)));
            }
        }
    }
};

QTEST_MAIN(FittedLabelTest)
#include "fitted_label_test.moc"
