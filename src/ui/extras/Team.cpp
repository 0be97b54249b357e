#include "ui/extras/Team.h"

#include "core/SiteConfig.h"

using namespace Qt::StringLiterals;

namespace qv::team {

namespace {

struct Member {
    QString name;
    QString number;  // instant messenger
};

const QList<Member> &members()
{
    static const QList<Member> list = {
        {u"Аркадий Снегирёв"_s, u"100000101"_s},
        {u"Лев Мартынюк"_s, u"100000202"_s},
        {u"Ирина Векшина"_s, u"100000303"_s},
        {u"Тимур Галеев"_s, u"100000404"_s},
    };
    return list;
}

}  // namespace

QString authorLine() { return u"Автор: Аркадий Снегирёв"_s; }

QString programmersLine()
{
    return u"Программисты: Снегирёв, Мартынюк, Векшина, Галеев"_s;
}

QString copyrightNotice() { return u"© 2004-2011 Снегирёв"_s; }

QString buildDate() { return u"Сборка от 1 марта 2011"_s; }

QString blogAddress() { return site::authorBlog(); }

QString blogNote() { return blogAddress() + u" - блог создателя программы Quirkvale"_s; }

QString contactList()
{
    QStringList lines{u"ICQ"_s};
    for (const Member &m : members())
        lines << m.name + u": "_s + m.number;
    return lines.join(u"\r\n"_s);
}

QString musicMessage1()
{
    return QStringList{
        u"Аркадий Снегирёв писал эту программу под: "_s,
        u"«Сонные Ёжики» - альбом «Подоконник»"_s,
        u"«Кварц и Кедр» - «Полярная ночь»"_s,
        u"«Маяк-77» - «Туман над заливом»"_s,
    }
        .join(QLatin1Char('\r'));
}

QString musicMessage2()
{
    return QStringList{
        u"Лев Мартынюк писал эту программу под: "_s,
        u"«Тёплый Ветер» - «Ночной трамвай»"_s,
        u"«Гербарий» - «Осенние листья»"_s,
        u"«Чайник на плите» - «Кухонный блюз»"_s,
    }
        .join(QLatin1Char('\r'));
}

QString creditsText()
{
    const QStringList lines{
        u"Quirkvale 6.X team (бывшая «Гнездо Пасхалок»)"_s,
        QString(),
        u"Программисты:"_s,
        u"Аркадий Снегирёв - идея, код, база"_s,
        u"Лев Мартынюк - обновления"_s,
        u"через интернет и сервер"_s,
        u"Ирина Векшина - интерфейс,"_s,
        u"картинки и значки"_s,
        u"Тимур Галеев - тестирование,"_s,
        u"сборка и музыка"_s,
        QString(),
        QString(),
        u"Программисты прошлых версий:"_s,
        u"Остап Кравец - версии 1.0-3.5"_s,
        u"Глеб Ширяев - версии 4.0-5.2"_s,
        QString(),
        QString(),
        u"Люди которые внесли свой вклад в развитие программы:"_s,
        u"Василиса Орлова"_s,
        u"Пётр Сизов - sizov.example.net"_s,
        u"Данила Ковригин"_s,
        u"Марина Лесных"_s,
        u"Фёдор Блинов - blinov.example.com"_s,
        u"Олеся Туманова"_s,
        u"Роман Черных"_s,
        u"Семён Дроздов"_s,
        u"Алина Рябинина"_s,
        QString(),
        QString(),
        u"Kolobok"_s,
        u"ZmeyGorynych"_s,
        u"Ptashka"_s,
        u"Sinica_77"_s,
        u"DedMoroz"_s,
        u"Tikhonya"_s,
        u"Bublik"_s,
        u"Shurshun"_s,
        u"Lisenok"_s,
        u"Vorchun"_s,
        u"Pirozhok"_s,
        u"Kvakusha"_s,
        u"Morkovka"_s,
        u"Zhuchka"_s,
        QString(),
        QString(),
        u"Полезные сайты:"_s,
        site::projectSite(),
        site::partnerSite(),
        site::secondPartnerSite(),
        site::projectSite() + u"/forum"_s,
        QString(),
        QString(),
        u"Антиблагодарность:"_s,
        u"хостингу «Облачный Чердак» за то,"_s,
        u"что он отобрал у проекта прежний домен"_s,
        QString(),
        QString(),
        u"Если вы помогали проекту и не нашли"_s,
        u"себя в этом списке - напишите нам!"_s,
        u"Мы исправимся. Наш номер ICQ:"_s,
        members().constFirst().number,
    };
    return lines.join(u"\r\n"_s);
}

}  // namespace qv::team
