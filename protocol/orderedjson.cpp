#include "protocol/orderedjson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace OrderedJson {

namespace {

QByteArray indent(int depth)
{
    return QByteArray(depth * 4, ' ');
}

QByteArray multiLine(const QByteArrayList &items, char open, char close, int depth)
{
    if (items.isEmpty())
        return QByteArray() + open + close;
    return QByteArray(1, open) + '\n' + indent(depth + 1) + items.join(",\n" + indent(depth + 1)) + '\n' + indent(depth)
        + close;
}

QByteArrayList members(const Members &list)
{
    QByteArrayList items;
    for (const auto &member : list)
        items += value(member.first) + ": " + member.second;
    return items;
}

} // namespace

QByteArray value(const QJsonValue &scalar)
{
    const QByteArray text = QJsonDocument(QJsonArray{scalar}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

QByteArray object(const Members &list, int depth)
{
    return multiLine(members(list), '{', '}', depth);
}

QByteArray array(const QByteArrayList &items, int depth)
{
    return multiLine(items, '[', ']', depth);
}

QByteArray line(const Members &list)
{
    return '{' + members(list).join(", ") + '}';
}

QByteArray lineArray(const QByteArrayList &items)
{
    return '[' + items.join(", ") + ']';
}

} // namespace OrderedJson
