/*
 * Translates each Oracle text once per catalogue snapshot and shares the result among callers.
 * Translate first looks in the cache. On a miss it translates with the snapshot the cache
 * currently holds and encodes the server text. It stores the result only if that snapshot is still
 * the current one. SetCatalog swaps the snapshot, empties the cache and raises the version that
 * TKept holders compare against.
 */
#include "OracleSqlTranslator.h"

#include "OraclePgText.h"
#include "OracleStatementTranslation.h"

#include <QHash>
#include <mutex>
#include <shared_mutex>

ESqlTranslationError::ESqlTranslationError(const QString& construct, int position, const QString& sql)
    : Exception(QStringLiteral("SQL-teksten kan ikke oversettes: %1 (posisjon %2)\n%3").arg(construct, QString::number(position), sql))
    , m_construct(construct)
    , m_position(position)
    , m_sql(sql)
{
}

// Translations by text. Hand-built texts with literal values make the set of texts
// unbounded, so the cache keeps two generations: a text used in the current or the last
// generation is found, older ones are translated again.
class TOracleSqlTranslator::TCache {
public:
    // With two generations, at most about twice this many translations stay reachable.
    static constexpr qsizetype kGenerationSize = 4096;

    using TEntry = std::shared_ptr<const TTranslatedStatement>;

    std::shared_ptr<const TOracleCatalogSnapshot> catalog() const
    {
        std::shared_lock lock(m_mutex);
        return m_catalog;
    }

    // A hit in the current generation needs only the shared lock. A hit in the previous one must
    // be moved into the current generation, which needs the unique lock. The look-up is repeated
    // under that lock, because another thread may have rotated or emptied the generations between
    // the two locks.
    TEntry find(const QString& sql)
    {
        {
            std::shared_lock lock(m_mutex);
            if (const auto it = m_current.constFind(sql); it != m_current.cend())
                return *it;
            const auto it = m_previous.constFind(sql);
            if (it == m_previous.cend())
                return {};
        }
        std::unique_lock lock(m_mutex);
        const auto it = m_previous.constFind(sql);
        if (it == m_previous.cend())
            return {};
        TEntry entry = *it;
        insertLocked(sql, entry);
        return entry;
    }

    // The catalogue the entry was made with: an entry made before a refresh is not kept.
    void insert(const QString& sql, const TEntry& entry, const TOracleCatalogSnapshot* madeWith)
    {
        std::unique_lock lock(m_mutex);
        // Snapshots are compared by pointer. A translation made with a snapshot that SetCatalog
        // has since replaced is returned to its caller but never cached.
        if (madeWith == m_catalog.get())
            insertLocked(sql, entry);
    }

    void setCatalog(std::shared_ptr<const TOracleCatalogSnapshot> catalog)
    {
        std::unique_lock lock(m_mutex);
        m_catalog = std::move(catalog);
        m_current.clear();
        m_previous.clear();
    }

private:
    void insertLocked(const QString& sql, const TEntry& entry)
    {
        // When the current generation is full it becomes the previous one, and the old previous
        // generation is dropped together with every text found only there.
        if (m_current.size() >= kGenerationSize) {
            m_previous = std::move(m_current);
            m_current = {};
        }
        m_current.insert(sql, entry);
    }

    mutable std::shared_mutex m_mutex;
    std::shared_ptr<const TOracleCatalogSnapshot> m_catalog;
    QHash<QString, TEntry> m_current;
    QHash<QString, TEntry> m_previous;
};

TOracleSqlTranslator::TOracleSqlTranslator(std::shared_ptr<const TOracleCatalogSnapshot> catalog)
    : m_cache(std::make_unique<TCache>())
{
    m_cache->setCatalog(std::move(catalog));
}

TOracleSqlTranslator::~TOracleSqlTranslator() = default;

std::shared_ptr<const TTranslatedStatement> TOracleSqlTranslator::Translate(const QString& oracleSql) const
{
    if (auto cached = m_cache->find(oracleSql))
        return cached;
    // The snapshot is read once and used both to translate and for the check in insert, so a
    // SetCatalog in between cannot slip a stale result into the cache.
    const auto catalog = m_cache->catalog();
    TTranslatedStatement statement = TranslateOracleStatement(oracleSql, catalog.get());
    statement.pgSql = PgText(statement.sql);
    auto translated = std::make_shared<const TTranslatedStatement>(std::move(statement));
    m_cache->insert(oracleSql, translated, catalog.get());
    return translated;
}

std::shared_ptr<const TTranslatedStatement> TOracleSqlTranslator::Translate(const QString& oracleSql, TKept& kept) const
{
    // Read before translating: a snapshot set meanwhile makes the next call translate again.
    const quint64 version = m_catalogVersion.load();
    // A kept translation is used again only if it was made under the current version. Otherwise it
    // is replaced by a fresh Translate together with the version read above.
    if (kept.statement && kept.catalogVersion == version)
        return kept.statement;
    kept = {Translate(oracleSql), version};
    return kept.statement;
}

void TOracleSqlTranslator::SetCatalog(std::shared_ptr<const TOracleCatalogSnapshot> catalog)
{
    m_cache->setCatalog(std::move(catalog));
    // Raised after the cache has switched, so a caller that sees the new version can only get
    // translations made with the new snapshot or later.
    ++m_catalogVersion;
}
