// A floor of bench_main's start-up beside the minimal window: the main
// window's widgets, texts and font in plain Qt widgets, with nothing behind
// them (no catalogue, no settings, no drawn faces), shown and painted once
// (see FirstPaint.h for what it reports).
#include "FirstPaint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>

namespace {

constexpr int tw(int twips) { return (twips * 2 + 15) / 30; }  // as the program converts

QRect twips(int left, int top, int width, int height)
{
    return {tw(left), tw(top), tw(width), tw(height)};
}

QLabel *label(const char *text, QWidget *parent, QRect rect)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(rect);
    return l;
}

// A stand-in for a drawn button: a filled box with its caption centred.
void button(const char *caption, QWidget *parent, QRect rect)
{
    auto *box = new QWidget(parent);
    box->setGeometry(rect);
    box->setAutoFillBackground(true);
    QLabel *text = label(caption, box, {});
    text->adjustSize();
    text->move((rect.width() - text->width()) / 2, (rect.height() - text->height()) / 2);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(8.25);
    QApplication::setFont(font);

    QWidget window;
    window.setFixedSize(tw(12375), tw(7860));
    auto *column = new QFrame(&window);
    column->setGeometry(twips(120, 120, 1455, 7815));
    label("Поисковая строка:", column, twips(0, 0, 1575, 255));
    const char *captions[] = {"Печать", "Скриншот", "Добавить запись", "Редактировать",
                              "Удалить запись"};
    for (int i = 0; i < 5; ++i)
        button(captions[i], column, twips(0, 320 + 480 * i, 1455, 375));
    const char *lower[] = {"Компактно", "Конфигурация", "Обновить базу", "О программе..."};
    for (int i = 0; i < 4; ++i)
        button(lower[i], column, twips(0, 5000 + 480 * i, 1455, 375));
    (new QCheckBox(QStringLiteral("Поверх окон"), column))->setGeometry(twips(0, 6920, 1455, 255));
    label("Записей: 0", column, twips(0, 7400, 1455, 255));

    auto *search = new QLineEdit(&window);
    search->setGeometry(twips(1680, 120, 3855, 285));
    auto *list = new QListView(&window);
    list->setModel(new QStringListModel(&window));
    list->setGeometry(twips(1680, 480, 3855, 7275));
    auto *categories = new QComboBox(&window);
    categories->addItems({QStringLiteral("Бытовая техника"), QStringLiteral("Веб-сайты"),
                          QStringLiteral("Игры"), QStringLiteral("Мобильные игры"),
                          QStringLiteral("Мобильные телефоны"), QStringLiteral("Операционные системы"),
                          QStringLiteral("Программы"), QStringLiteral("Разное"),
                          QStringLiteral("Фильмы")});
    categories->setCurrentIndex(6);
    categories->setGeometry(twips(5640, 120, 2655, 315));
    auto *text = new QPlainTextEdit(QStringLiteral("Приветствуем в программе Quirkvale"), &window);
    text->setGeometry(twips(5640, 480, 6615, 7275));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // as the record box has it
    label("Программа запущена 2й раз", &window, twips(9840, 120, 2415, 255));
    search->setFocus();

    qv::bench::FirstPaintReport report([list] { return list->viewport(); });
    window.show();
    return application.exec();
}
