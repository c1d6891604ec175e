/*
 * Answers resource requests from the catalogue instead of an archive, so that a test can work out
 * with content() the exact bytes an installed file must hold.
 */
#pragma once
// A payload whose resources hold their own names, for runs without a built installer.
#include "core/catalogue.h"
#include "core/payload.h"

class MemoryPayload : public setup::PayloadSource {
public:
    std::optional<QByteArray> bytes(const QString &type, const QString &name) const override
    {
        // content() gets the catalogue's spelling, so a request for "config" still returns the INI
        // text.
        for (const setup::PayloadItem &item : setup::payloadCatalogue())
            if (item.type.compare(type, Qt::CaseInsensitive) == 0 && item.name.compare(name, Qt::CaseInsensitive) == 0)
                return content(item.name);
        return std::nullopt;
    }
    static QByteArray content(const QString &name)
    {
        if (name == QLatin1String("CONFIG"))
            return "[Polar]\r\nGeneral=16711680\r\n[View]\r\nPage=8\r\nDB=C:\\Program "
                   "Files\\Tarnell\\KV-37m\\Data\r\nX=40\r\n";
        return "bytes of " + name.toLatin1();
    }
};
