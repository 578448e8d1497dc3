#include "cachedtextlabel.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

// The label must look exactly as a QLabel with the same text and properties, whether it draws a text it
// laid out before or lays it out now.
class TestCachedTextLabel : public QObject
{
    Q_OBJECT

    static QImage Rendered(QLabel& label)
    {
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        label.render(&image);
        return image;
    }

    static void Shape(QLabel& label, Qt::Alignment alignment, bool wrap)
    {
        QFont bold = label.font();
        bold.setBold(true);
        label.setFont(bold);
        label.setAlignment(alignment);
        label.setWordWrap(wrap);
        label.resize(146, 41);
    }

private slots:
    void drawsAsQLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("wrap");
        const int topCentre = int(Qt::AlignHCenter | Qt::AlignTop);
        QTest::newRow("one line") << u"Jornal"_qs << topCentre << true;
        QTest::newRow("wrapped at words") << u"Sessão da tarde: o filme de hoje"_qs << topCentre << true;
        QTest::newRow("line break") << u"Novela\nCapítulo 12"_qs << topCentre << true;
        QTest::newRow("a word wider than the label")
            << u"Supercalifragilisticexpialidocious"_qs << topCentre << true;
        QTest::newRow("centred both ways, unwrapped")
            << u"Nenhum Programa"_qs << int(Qt::AlignCenter) << false;
        QTest::newRow("bottom right") << u"Futebol"_qs << int(Qt::AlignRight | Qt::AlignBottom) << true;
        QTest::newRow("rich text is left to QLabel")
            << u"<b>Lost</b> e <i>Heroes</i>"_qs << topCentre << true;
        QTest::newRow("empty") << QString() << topCentre << true;
    }

    void drawsAsQLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, wrap);
        QLabel plain;
        CachedTextLabel cached;
        Shape(plain, Qt::Alignment(alignment), wrap);
        Shape(cached, Qt::Alignment(alignment), wrap);
        plain.setText(text);
        cached.setText(text);
        const QImage expected = Rendered(plain);
        QCOMPARE(Rendered(cached), expected); // laid out now
        cached.setText(u"Outro programa"_qs);
        Rendered(cached);
        cached.setText(text);
        QCOMPARE(Rendered(cached), expected); // the layout kept from before
    }

    // A font, a width or a direction changed since a text was laid out: it is laid out anew.
    void laysOutAgainWhenTheLookChanges()
    {
        QLabel plain;
        CachedTextLabel cached;
        const QList<QLabel*> both{&plain, &cached};
        for (QLabel* label : both) {
            Shape(*label, Qt::AlignHCenter | Qt::AlignTop, true);
            label->setText(u"Sessão da tarde: o filme"_qs);
        }
        Rendered(cached);
        for (QLabel* label : both) {
            QFont larger = label->font();
            larger.setPointSize(larger.pointSize() + 4);
            label->setFont(larger);
        }
        QCOMPARE(Rendered(cached), Rendered(plain));
        for (QLabel* label : both)
            label->resize(90, 60);
        QCOMPARE(Rendered(cached), Rendered(plain));
        for (QLabel* label : both)
            label->setEnabled(false);
        QCOMPARE(Rendered(cached), Rendered(plain));
    }

    // More programs on the air than texts kept: the oldest goes, and still draws right when it comes back.
    void keepsTheLatestTexts()
    {
        QLabel plain;
        CachedTextLabel cached;
        Shape(plain, Qt::AlignHCenter | Qt::AlignTop, true);
        Shape(cached, Qt::AlignHCenter | Qt::AlignTop, true);
        for (int i = 0; i <= CachedTextLabel::KeptTexts; ++i) {
            cached.setText(u"Programa %1"_qs.arg(i));
            Rendered(cached);
        }
        plain.setText(u"Programa 0"_qs);
        cached.setText(u"Programa 0"_qs);
        QCOMPARE(Rendered(cached), Rendered(plain));
    }
};

QTEST_MAIN(TestCachedTextLabel)
#include "test_cachedtextlabel.moc"
