#include "register/Location.h"

#include "files/UserFolders.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace zx::reg {

QString Location::shown() const {
    if (kind == Kind::Sqlite)
        return path;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    text += host;
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    return text + QLatin1Char('/') + database;
}

QString defaultSqlitePath() {
    return files::toolFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/register.sqlite");
}

QString configuredLocation() {
    if (const QString text = qEnvironmentVariable("ZENTORIX_REGISTER"); !text.isEmpty())
        return text;
    QFile file(files::toolFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/register"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

std::optional<Location> parseLocation(const QString &text, QString *error) {
    Location location;
    if (text.isEmpty()) {
        location.path = defaultSqlitePath();
        return location;
    }
    if (!text.startsWith(QLatin1String("postgresql://")) &&
        !text.startsWith(QLatin1String("postgres://"))) {
        location.path = text;
        return location;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString database = url.path().mid(1);
    if (!url.isValid() || database.isEmpty() || database.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("'%1' is not a PostgreSQL URL of the form "
                                "postgresql://user:password@host:port/database")
                     .arg(url.toDisplayString(QUrl::RemovePassword));
        return std::nullopt;
    }
    location.kind = Location::Kind::Postgresql;
    location.host = url.host();
    location.port = url.port(-1);
    location.user = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    location.database = database;
    // libpq's own options (sslmode, connect_timeout, ...) as QPSQL takes them.
    QStringList options;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options << key + QLatin1Char('=') + value;
    location.options = options.join(QLatin1Char(';'));
    return location;
}

} // namespace zx::reg
