// The indexes of a table: sorting, packed and exact keys, searches and their upkeep at every change.
#include "platform/dataset/clientdataset_p.h"

namespace vl {

namespace {

// Folds v into h and then multiplies, so the result depends on the order in which values are mixed
// in.
quint64 mixHash(quint64 h, quint64 v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// Sorts by a 64-bit number, stably: least significant digit first, skipping the digits that
// are the same in every number (a grouping number and a rank of fifty texts leave few).
template <typename Vector, typename KeyOf> void radixSort(Vector& v, KeyOf keyOf)
{
    using T = typename Vector::value_type;
    // any gathers each bit set in some key and all gathers the bits set in every key. Their
    // difference marks the bits that vary. For example, the keys 0x0102 and 0x0105 give a varying
    // value of 0x0007, so only the lowest 8-bit digit is sorted.
    const std::size_t m = v.size();
    quint64 any = 0;
    quint64 all = ~quint64(0);
    for (const T& e : v) {
        any |= keyOf(e);
        all &= keyOf(e);
    }
    const quint64 varying = any ^ all;
    // Small arrays use 256 counters; larger ones use 65536, which halves the passes.
    const int digit = m < 65536 ? 8 : 16;
    const quint64 digitMask = (quint64(1) << digit) - 1;
    Vector other;
    std::vector<std::uint32_t> start(std::size_t(1) << digit);
    for (int shift = 0; shift < 64; shift += digit) {
        if (((varying >> shift) & digitMask) == 0)
            continue;
        // The second buffer is allocated only when some digit varies. If every key is equal, v is
        // left as it was.
        if (other.empty())
            other.resize(m);
        std::fill(start.begin(), start.end(), 0);
        for (const T& e : v)
            ++start[(keyOf(e) >> shift) & digitMask];
        // The counts become start offsets; a digit holding 3, 2 and 4 keys starts at 0, 3 and 5.
        std::uint32_t sum = 0;
        for (std::uint32_t& c : start) {
            const std::uint32_t count = c;
            c = sum;
            sum += count;
        }
        // Keys are placed in scan order, which keeps the sort stable, so the order from earlier
        // digits decides ties.
        for (const T& e : v)
            other[start[(keyOf(e) >> shift) & digitMask]++] = e;
        // After each pass the sorted keys are in v, however many passes ran.
        v.swap(other);
    }
}

// Gives the number of bits the value needs: 0 gives 0, 1 gives 1, 255 gives 8 and 256 gives 9.
int bitsFor(quint64 value)
{
    int bits = 0;
    while (bits < 64 && (value >> bits) != 0)
        ++bits;
    return bits;
}

} // namespace

inline quint64 ClientDataSet::Private::hashText(const IndexState& ix, const QString& s) const
{
    // In a case-insensitive index the text is case-folded first, so texts that differ only in case
    // get the same hash.
    return ix.cs == Qt::CaseSensitive ? qHash(s) : qHash(s.toCaseFolded());
}

// Hashes a stored record's key fields. It mixes in the same way as hashKey, so a record and a key
// with equal values hash alike. A null mixes a fixed value, and a number v mixes as v*3+1.
inline quint64 ClientDataSet::Private::hashSlot(const IndexState& ix, int slot) const
{
    quint64 h = 0x51ED27;
    for (int col : ix.cols) {
        const Column& c = columns[std::size_t(col)];
        if (c.type == FieldType::Text)
            h = mixHash(h, hashText(ix, c.text(std::size_t(slot))));
        else
            h = mixHash(h, c.nulls[std::size_t(slot)] ? 0x6E756C6Cull
                                                      : quint64(c.ints[std::size_t(slot)]) * 3 + 1);
    }
    return h;
}

// Must stay step-for-step equal to hashSlot, since checkUnique looks up buffer keys among record
// hashes.
inline quint64 ClientDataSet::Private::hashKey(const IndexState& ix, const std::vector<Cell>& key) const
{
    quint64 h = 0x51ED27;
    for (std::size_t k = 0; k < ix.cols.size(); ++k) {
        const Column& c = columns[std::size_t(ix.cols[k])];
        if (c.type == FieldType::Text)
            h = mixHash(h, hashText(ix, key[k].s));
        else
            h = mixHash(h, key[k].null ? 0x6E756C6Cull : quint64(key[k].i) * 3 + 1);
    }
    return h;
}

// Counts the hash of each live record's key, taken in file order. Once built, the counts are kept
// current by indexAdd, indexRemove and indexReinsert, and clearRecords drops them.
inline void ClientDataSet::Private::ensureHashes(IndexState& ix)
{
    if (ix.hashBuilt)
        return;
    ix.hashes.clear();
    ix.hashes.reserve(fileOrder.size());
    fileOrder.forEach([&](int slot) { ++ix.hashes[hashSlot(ix, slot)]; });
    ix.hashBuilt = true;
}

// For each text field of the index, gives each record its value's rank among the values these
// slots hold: "b", "a", "b" rank as 1, 0, 1. Equal texts share a rank under the index's case rule.
// Number fields get an empty vector, which later code takes to mean "compare the numbers".
inline std::vector<RecordVector<quint32>> ClientDataSet::Private::textRanks(const IndexState& ix,
                                                                            const Slots& slots) const
{
    const std::size_t m = slots.size();
    std::vector<RecordVector<quint32>> ranks(ix.cols.size());
    for (std::size_t k = 0; k < ix.cols.size(); ++k) {
        const Column& c = columns[std::size_t(ix.cols[k])];
        if (c.type != FieldType::Text)
            continue;
        // Each distinct value is ranked once; the records take the rank of their value.
        RecordVector<quint32> rankOfId(c.values.size(), 0);
        RecordVector<quint32> used;
        for (int slot : slots) {
            const quint32 id = c.ids[std::size_t(slot)];
            if (!rankOfId[id]) {
                rankOfId[id] = 1;
                used.push_back(id);
            }
        }
        std::sort(used.begin(), used.end(),
                  [&](quint32 a, quint32 b) { return compareText(c.values[a], c.values[b], ix.cs) < 0; });
        quint32 r = 0;
        for (std::size_t j = 0; j < used.size(); ++j) {
            if (j > 0 && compareText(c.values[used[j - 1]], c.values[used[j]], ix.cs) != 0)
                ++r;
            rankOfId[used[j]] = r;
        }
        RecordVector<quint32>& rank = ranks[k];
        rank.resize(m);
        for (std::size_t i = 0; i < m; ++i)
            rank[i] = rankOfId[c.ids[std::size_t(slots[i])]];
    }
    return ranks;
}

// A packed sort needs at most two fields, with each part fitting 32 bits. Text ranks always fit. A
// number must lie strictly above the lowest 32-bit value, because sortPacked maps that value to 0,
// where nulls go.
inline bool ClientDataSet::Private::keysFitPacked(const IndexState& ix, const Slots& slots,
                                                  const std::vector<RecordVector<quint32>>& ranks) const
{
    bool packable = ix.cols.size() <= 2;
    for (std::size_t k = 0; k < ix.cols.size() && packable; ++k) {
        if (!ranks[k].empty())
            continue;
        const Column& c = columns[std::size_t(ix.cols[k])];
        for (int slot : slots) {
            const qint64 v = c.ints[std::size_t(slot)];
            if (!c.nulls[std::size_t(slot)] &&
                (v <= std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())) {
                packable = false;
                break;
            }
        }
    }
    return packable;
}

// Sorts by one 64-bit key per record: up to two 32-bit parts, the first part higher. When the
// spread of the parts and the record's position fit 64 bits together, one number per record is
// radix sorted. Otherwise key and position pairs are sorted, and stability keeps equal keys in
// input order.
inline void ClientDataSet::Private::sortPacked(const IndexState& ix, Slots& slots,
                                               const std::vector<RecordVector<quint32>>& ranks) const
{
    const std::size_t m = slots.size();
    const std::size_t parts = ix.cols.size();
    RecordVector<quint64> keys(m);
    quint32 low[2] = {~0u, ~0u};
    quint32 high[2] = {0, 0};
    for (std::size_t i = 0; i < m; ++i) {
        quint64 key = 0;
        for (std::size_t k = 0; k < parts; ++k) {
            quint32 part;
            if (!ranks[k].empty()) {
                part = ranks[k][i];
            } else {
                const Column& c = columns[std::size_t(ix.cols[k])];
                const std::size_t slot = std::size_t(slots[i]);
                // Null sorts first (0); values keep their order above it.
                part =
                    c.nulls[slot] ? 0u : quint32(c.ints[slot] - qint64(std::numeric_limits<qint32>::min()));
            }
            // Inverting each part reverses its order, so the ascending sort below gives a
            // descending index.
            if (ix.descending)
                part = ~part;
            low[k] = std::min(low[k], part);
            high[k] = std::max(high[k], part);
            // With two parts the first ends in the high 32 bits and the second in the low 32.
            key = (key << 32) | part;
        }
        keys[i] = key;
    }
    // Usually the parts span few values: then they and the position (which keeps equal
    // keys in file order) fit one number, and the sort moves eight bytes a record.
    const int positionBits = bitsFor(m - 1);
    int widths[2] = {0, 0};
    int total = positionBits;
    for (std::size_t k = 0; k < parts; ++k)
        total += widths[k] = bitsFor(high[k] - low[k]);
    Slots sorted(m);
    if (total <= 64) {
        for (std::size_t i = 0; i < m; ++i) {
            const quint64 key = keys[i];
            quint64 packed = 0;
            for (std::size_t k = 0; k < parts; ++k) {
                // The truncating cast takes the low 32 bits, which hold the second part, or the
                // only part when there is one.
                const quint32 part = quint32(parts == 2 && k == 0 ? key >> 32 : key);
                packed = (packed << widths[k]) | (part - low[k]);
            }
            // The position sits in the low bits, below the parts, so equal parts sort by position,
            // which is file order after the sort in sortSlots.
            keys[i] = (positionBits ? packed << positionBits : packed) | i;
        }
        radixSort(keys, [](quint64 k) { return k; });
        // With a single record there are no position bits, and the mask of 0 selects position 0.
        const quint64 positionMask = positionBits ? (quint64(1) << positionBits) - 1 : 0;
        for (std::size_t i = 0; i < m; ++i)
            sorted[i] = slots[std::size_t(keys[i] & positionMask)];
    } else {
        RecordVector<std::pair<quint64, quint32>> pairs(m);
        for (std::size_t i = 0; i < m; ++i)
            pairs[i] = {keys[i], quint32(i)};
        keys = RecordVector<quint64>();
        radixSort(pairs, [](const std::pair<quint64, quint32>& p) { return p.first; });
        for (std::size_t i = 0; i < m; ++i)
            sorted[i] = slots[pairs[i].second];
    }
    slots.swap(sorted);
}

// Sorts slots into the order of ix, with ties broken in file order. Fewer than 256 slots are
// sorted by comparing records directly; larger sets use ranks and, where they fit, a packed
// integer sort.
inline void ClientDataSet::Private::sortSlots(const IndexState& ix, Slots& slots) const
{
    if (slots.size() < 256) {
        std::sort(slots.begin(), slots.end(), [this, &ix](int a, int b) { return less(ix, a, b); });
        return;
    }
    // In file order first, so that a position breaks ties the way the file key does.
    auto byFileKey = [this](int a, int b) { return fileKey(a) < fileKey(b); };
    if (!std::is_sorted(slots.begin(), slots.end(), byFileKey))
        std::sort(slots.begin(), slots.end(), byFileKey);
    const std::size_t m = slots.size();
    const std::vector<RecordVector<quint32>> ranks = textRanks(ix, slots);
    // Up to two key fields that fit in 32 bits each make one 64-bit key: an integer sort.
    if (keysFitPacked(ix, slots, ranks)) {
        sortPacked(ix, slots, ranks);
        return;
    }
    // The general case sorts positions, so that each comparison reads ranks by position; a tie
    // falls to the lower position, which is the earlier in file order.
    RecordVector<quint32> pos(m);
    for (std::size_t i = 0; i < m; ++i)
        pos[i] = quint32(i);
    std::sort(pos.begin(), pos.end(), [&](quint32 a, quint32 b) {
        const int sa = slots[a];
        const int sb = slots[b];
        for (std::size_t k = 0; k < ix.cols.size(); ++k) {
            int r;
            if (!ranks[k].empty()) {
                r = ranks[k][a] < ranks[k][b] ? -1 : (ranks[k][a] > ranks[k][b] ? 1 : 0);
            } else {
                const Column& c = columns[std::size_t(ix.cols[k])];
                r = compareInts(c.nulls[std::size_t(sa)], c.ints[std::size_t(sa)], c.nulls[std::size_t(sb)],
                                c.ints[std::size_t(sb)]);
            }
            if (r)
                return ix.descending ? r > 0 : r < 0;
        }
        return a < b;
    });
    Slots sorted(m);
    for (std::size_t i = 0; i < m; ++i)
        sorted[i] = slots[pos[i]];
    slots.swap(sorted);
}

// A single-field key gets 62 bits; with two fields the first gets 32 and the second 30.
inline int ClientDataSet::Private::partBits(const IndexState& ix, std::size_t k)
{
    return ix.cols.size() == 1 ? 62 : (k == 0 ? 32 : 30);
}

// Part 0 ends at bit 64 and part 1 at bit 32. With two fields that fills bits 2 to 63, and a
// single 62-bit part fills the same bits, leaving the lowest two bits outside every part.
inline int ClientDataSet::Private::partShift(std::size_t k)
{
    return k == 0 ? 64 : 32;
}

// For a single field the mask covers bits 2 through 63.
inline quint64 ClientDataSet::Private::partMask(const IndexState& ix, std::size_t k)
{
    const int bits = partBits(ix, k);
    return ((quint64(1) << bits) - 1) << (partShift(k) - bits);
}

// Packs one key value into its place in the key. Text keeps bits/7 characters of 7 bits each (8
// for a single field, 4 otherwise), folding capitals to small letters and padding short texts with
// zeros, so "ab" packs before "abc". Numbers are offset by half the part's range, so the signed
// order becomes unsigned. A null packs as 0. A value that cannot be packed sets Unpacked.
inline quint64 ClientDataSet::Private::packPart(const IndexState& ix, std::size_t k, bool isText, bool null,
                                                qint64 number, const QString& text, quint64& flags)
{
    const int bits = partBits(ix, k);
    quint64 part = 0;
    if (isText) {
        const int chars = bits / 7;
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        bool exact = n <= chars;
        for (int c = 0; c < chars; ++c) {
            char16_t ch = c < n ? p[c] : char16_t(0);
            if (ch >= 0x80) {
                flags |= Unpacked;
                return 0;
            }
            // A NUL character packs like the padding, so the packed text no longer tells a longer
            // text from a shorter one.
            if (ch == 0 && c < n)
                exact = false; // a character that packs like the end of the text
            if (ch >= u'A' && ch <= u'Z') {
                ch = char16_t(ch + 32);
                // Folding keeps the packed value exact only where case is ignored anyway.
                exact = exact && ix.cs == Qt::CaseInsensitive;
            }
            part = (part << 7) | ch;
        }
        part <<= bits - chars * 7;
        // An inexact first part can only order records when their packed parts differ. FirstOnly
        // tells packedOrder to ignore the second part, whose order could be wrong under equal
        // first parts.
        if (!exact && k == 0)
            flags |= FirstOnly;
    } else if (!null) {
        const qint64 half = qint64(1) << (bits - 1);
        // The lowest value, -half, is refused, because it would pack as 0, where nulls go.
        if (number <= -half || number >= half) {
            flags |= Unpacked;
            return 0;
        }
        part = quint64(number + half);
    }
    if (ix.descending)
        part = ((quint64(1) << bits) - 1) - part;
    return part << (partShift(k) - bits);
}

// Gives a stored record's packed key over its first two key fields. If any part cannot be packed,
// the key is only the Unpacked flag, which sends each comparison to the full compare.
inline quint64 ClientDataSet::Private::packSlot(const IndexState& ix, int slot) const
{
    quint64 flags = 0;
    quint64 key = 0;
    const std::size_t s = std::size_t(slot);
    for (std::size_t k = 0; k < ix.cols.size() && k < 2; ++k) {
        const Column& c = columns[std::size_t(ix.cols[k])];
        if (c.type == FieldType::Text)
            key |= packPart(ix, k, true, false, 0, c.text(s), flags);
        else
            key |= packPart(ix, k, false, c.nulls[s], c.ints[s], QString(), flags);
    }
    return (flags & Unpacked) ? Unpacked : key | flags;
}

// Packs search values, which may cover fewer fields than the index. The returned mask covers only
// the parts given, so a search on the first field alone ignores the second part.
inline std::pair<quint64, quint64> ClientDataSet::Private::packCells(const IndexState& ix,
                                                                     const std::vector<Cell>& key) const
{
    quint64 flags = 0;
    quint64 packed = 0;
    quint64 mask = 0;
    for (std::size_t k = 0; k < key.size() && k < ix.cols.size() && k < 2; ++k) {
        const Column& c = columns[std::size_t(ix.cols[k])];
        packed |= packPart(ix, k, c.type == FieldType::Text, key[k].null, key[k].i, key[k].s, flags);
        mask |= partMask(ix, k);
    }
    return {(flags & Unpacked) ? Unpacked : packed | flags, mask};
}

// Compares two packed keys where that is certain; 0 means the full compare must decide. Either key
// being Unpacked gives 0, FirstOnly on either key limits the compare to part 0, and parts equal
// under the mask also give 0.
inline int ClientDataSet::Private::packedOrder(const IndexState& ix, quint64 a, quint64 b, quint64 mask)
{
    if ((a | b) & Unpacked)
        return 0;
    if ((a | b) & FirstOnly)
        mask &= partMask(ix, 0);
    a &= mask;
    b &= mask;
    return a == b ? 0 : (a < b ? -1 : 1);
}

// The mask of every part the index packs.
inline quint64 ClientDataSet::Private::allParts(const IndexState& ix)
{
    return ix.cols.size() == 1 ? partMask(ix, 0) : partMask(ix, 0) | partMask(ix, 1);
}

// Packs keys for many records at once, giving the same keys packSlot gives one at a time. For a
// text field with no more distinct values than records to pack, each value is packed once and
// records look up their value's packed part. It keeps a reference to the index, so it must not
// outlive it.
class ClientDataSet::Private::KeyPacker
{
public:
    KeyPacker(const Private& p, const IndexState& ix, std::size_t records)
        : m_ix(ix), m_count(std::min<std::size_t>(ix.cols.size(), 2))
    {
        for (std::size_t k = 0; k < m_count; ++k) {
            const Column& c = p.columns[std::size_t(ix.cols[k])];
            m_columns[k] = &c;
            // A column with more distinct values than records is packed per record instead, since
            // packing every value would cost more.
            if (c.type != FieldType::Text || c.values.size() > records)
                continue;
            RecordVector<quint64>& parts = m_byValue[k];
            parts.resize(c.values.size());
            for (std::size_t id = 0; id < c.values.size(); ++id) {
                quint64 flags = 0;
                parts[id] = packPart(ix, k, true, false, 0, c.values[id], flags) | flags;
            }
        }
    }

    // The packed keys of `count` records, as packSlot makes them.
    void pack(const int* slots, std::size_t count, quint64* out) const
    {
        std::fill(out, out + count, quint64(0));
        for (std::size_t k = 0; k < m_count; ++k) {
            const Column& c = *m_columns[k];
            if (!m_byValue[k].empty()) {
                const quint64* parts = m_byValue[k].data();
                // visit gives the loop the stored id array itself, without a per-record accessor.
                c.ids.visit([&](const auto* ids) {
                    for (std::size_t i = 0; i < count; ++i)
                        out[i] |= parts[ids[std::size_t(slots[i])]];
                });
            } else if (c.type == FieldType::Text) {
                for (std::size_t i = 0; i < count; ++i) {
                    quint64 flags = 0;
                    out[i] |= packPart(m_ix, k, true, false, 0, c.text(std::size_t(slots[i])), flags) | flags;
                }
            } else {
                // As packPart does for a number: null below every value, offset by half the
                // part's range; Unpacked where a value does not fit.
                const int bits = partBits(m_ix, k);
                const qint64 half = qint64(1) << (bits - 1);
                const quint64 highest = (quint64(1) << bits) - 1;
                const int shift = partShift(k) - bits;
                const bool descending = m_ix.descending;
                // The null test is skipped for a column with no nulls.
                const bool nulls = !c.nulls.none();
                c.ints.visit([&](const auto* ints) {
                    for (std::size_t i = 0; i < count; ++i) {
                        const std::size_t s = std::size_t(slots[i]);
                        const qint64 v = ints[s];
                        quint64 part = 0;
                        if (!nulls || !c.nulls[s]) {
                            if (v <= -half || v >= half) {
                                out[i] |= Unpacked;
                                // A number that does not fit leaves Unpacked set, and the loop
                                // after the fields turns the whole key into Unpacked.
                                continue;
                            }
                            part = quint64(v + half);
                        }
                        if (descending)
                            part = highest - part;
                        out[i] |= part << shift;
                    }
                });
            }
        }
        for (std::size_t i = 0; i < count; ++i)
            if (out[i] & Unpacked)
                out[i] = Unpacked;
    }

private:
    const IndexState& m_ix;
    std::size_t m_count;
    const Column* m_columns[2] = {nullptr, nullptr};
    RecordVector<quint64> m_byValue[2];
};

// Calls f with each row and its packed key, packing 1024 keys at a time on the stack rather than
// keeping keys for the whole order. Stops and returns false as soon as f returns false.
template <typename F> inline bool ClientDataSet::Private::walkPacked(const IndexState& ix, F f) const
{
    const std::size_t n = ix.order.size();
    const KeyPacker packer(*this, ix, n);
    constexpr std::size_t Piece = 1024;
    quint64 keys[Piece];
    for (std::size_t from = 0; from < n; from += Piece) {
        const std::size_t m = std::min(Piece, n - from);
        packer.pack(ix.order.data() + from, m, keys);
        for (std::size_t i = 0; i < m; ++i)
            if (!f(from + i, keys[i]))
                return false;
    }
    return true;
}

// Stores one packed key per row of the order, with room reserved for later inserts.
inline void ClientDataSet::Private::fillKeys(IndexState& ix) const
{
    const std::size_t n = ix.order.size();
    ix.keys.reserve(datasetfile::roomToGrow(n));
    ix.keys.resize(n);
    // Made after the keys and gone first: in an arena the keys keep its room.
    const KeyPacker packer(*this, ix, n);
    packer.pack(ix.order.data(), n, ix.keys.data());
}

inline void ClientDataSet::Private::computeKeys(IndexState& ix) const
{
    ix.changed();
    fillKeys(ix);
}

// Keys are valid only while there is one for each row. Code that clears the keys makes searches
// fall back to comparing records.
inline bool ClientDataSet::Private::hasKeys(const IndexState& ix)
{
    return ix.keys.size() == ix.order.size();
}

inline void ClientDataSet::Private::ensureKeys(IndexState& ix) const
{
    if (!hasKeys(ix))
        fillKeys(ix);
}

// Gives the row where slot is, or belongs, in the order. It uses packed keys when they are valid
// and the full compare otherwise. indexRemove expects this to land on the slot itself.
inline std::size_t ClientDataSet::Private::positionOf(const IndexState& ix, int slot) const
{
    if (hasKeys(ix))
        return lowerBoundSlot(ix, slot);
    return std::size_t(std::lower_bound(ix.order.begin(), ix.order.end(), slot,
                                        [this, &ix](int a, int b) { return less(ix, a, b); }) -
                       ix.order.begin());
}

// Gives the first row whose key is not before the given values.
inline std::size_t ClientDataSet::Private::positionOfKey(IndexState& ix, const std::vector<Cell>& key) const
{
    if (hasKeys(ix))
        return lowerBoundKey(ix, key);
    return std::size_t(
        std::lower_bound(ix.order.begin(), ix.order.end(), 0,
                         [this, &ix, &key](int slot, int) { return compareWithKey(ix, slot, key) < 0; }) -
        ix.order.begin());
}

// Checks that every row sorts strictly after the row before it. Packed keys decide where they
// differ, and the full compare decides the rest. completeIndex uses this to trust an order read
// from a file.
inline bool ClientDataSet::Private::inOrder(const IndexState& ix) const
{
    const quint64 mask = allParts(ix);
    quint64 before = 0;
    return walkPacked(ix, [&](std::size_t r, quint64 key) {
        if (r > 0) {
            const int c = packedOrder(ix, before, key, mask);
            if (c ? c > 0 : !less(ix, ix.order[r - 1], ix.order[r]))
                return false;
        }
        before = key;
        return true;
    });
}

// Tells whether the record at row i comes before slot, whose packed key is sk.
inline bool ClientDataSet::Private::lessAt(const IndexState& ix, std::size_t i, int slot, quint64 sk) const
{
    const int r = packedOrder(ix, ix.keys[i], sk, allParts(ix));
    return r ? r < 0 : less(ix, ix.order[i], slot);
}

inline std::size_t ClientDataSet::Private::lowerBoundSlot(const IndexState& ix, int slot) const
{
    const quint64 sk = packSlot(ix, slot);
    std::size_t lo = 0;
    std::size_t hi = ix.order.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (lessAt(ix, mid, slot, sk))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Binary search for the first row not before the key values, using packed keys with the full
// compare as fallback. For orders of at least four strides, searched 16 times since the last
// change, it builds a sample of every Stride-th key. A search then narrows first among the
// samples. For example, with tlo 3 only rows 2·Stride+1 through 3·Stride are searched.
inline std::size_t ClientDataSet::Private::lowerBoundKey(IndexState& ix, const std::vector<Cell>& key) const
{
    const std::pair<quint64, quint64> search = packCells(ix, key);
    const quint64 sk = search.first;
    const quint64 mask = search.second;
    const auto before = [&](std::size_t at, quint64 packed) {
        const int r = packedOrder(ix, packed, sk, mask);
        return r ? r < 0 : compareWithKey(ix, ix.order[at], key) < 0;
    };
    const std::size_t n = ix.order.size();
    constexpr std::size_t Stride = IndexState::TopStride;
    if (ix.top.empty() && n >= 4 * Stride && ++ix.searchesSinceChange >= 16) {
        ix.top.resize((n + Stride - 1) / Stride);
        for (std::size_t j = 0; j < ix.top.size(); ++j)
            ix.top[j] = ix.keys[j * Stride];
    }
    std::size_t lo = 0;
    std::size_t hi = n;
    if (!ix.top.empty()) {
        // The first sampled position not before the values bounds the stretch to search.
        std::size_t tlo = 0;
        std::size_t thi = ix.top.size();
        while (tlo < thi) {
            const std::size_t mid = tlo + (thi - tlo) / 2;
            if (before(mid * Stride, ix.top[mid]))
                tlo = mid + 1;
            else
                thi = mid;
        }
        // The sample before tlo is before the values, so the answer lies after it; the sample at
        // tlo is not, so the answer is at most its row. When tlo is past the last sample, hi
        // becomes n.
        lo = tlo == 0 ? 0 : (tlo - 1) * Stride + 1;
        hi = std::min(tlo * Stride, n);
    }
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (before(mid, ix.keys[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Exact keys cover at most the first two fields.
inline std::size_t ClientDataSet::Private::exactCovered(const IndexState& ix)
{
    return std::min<std::size_t>(ix.cols.size(), 2);
}

// In a descending index each part is inverted within its own width, so ascending exact keys follow
// the index order.
inline quint64 ClientDataSet::Private::exactFlip(const IndexState& ix, const IndexState::ExactPart& p,
                                                 quint64 part)
{
    return ix.descending ? ((quint64(1) << p.bits) - 1) - part : part;
}

// Builds one exact integer per row. Each part is a code that orders and compares values without
// the full compare, with the first part above the second. The sampled levels built above it let
// exactSearch count its way down. Returns false when the parts cannot fit 64 bits.
inline bool ClientDataSet::Private::makeExact(IndexState& ix)
{
    const std::size_t covered = exactCovered(ix);
    std::vector<IndexState::ExactPart> parts(covered);
    // Numbers first take the range of their type, which costs no pass over the records;
    // only when two of them do not fit one key is the range the records hold looked up.
    for (int pass = 0; pass < 2; ++pass) {
        int total = 0;
        for (std::size_t k = 0; k < covered; ++k) {
            IndexState::ExactPart& p = parts[k];
            const Column& c = columns[std::size_t(ix.cols[k])];
            if (c.type == FieldType::Text) {
                // Text ranks do not depend on the pass, so they are made once.
                if (pass == 0)
                    rankValues(ix, c, p);
            } else {
                qint64 low = std::numeric_limits<qint32>::min();
                qint64 high = std::numeric_limits<qint32>::max();
                if (c.type == FieldType::SmallInt) {
                    low = -32768;
                    high = 32767;
                }
                // Dates have no fixed range, so their range is always read from the records.
                if (pass == 1 || c.type == FieldType::Date) {
                    bool any = false;
                    fileOrder.forEach([&](int slot) {
                        const std::size_t at = std::size_t(slot);
                        if (c.nulls[at])
                            return;
                        const qint64 v = c.ints[at];
                        low = any ? std::min(low, v) : v;
                        high = any ? std::max(high, v) : v;
                        any = true;
                    });
                    if (!any)
                        low = high = 0;
                }
                // 0: null; 1: below the lowest; 2 + (v - low): held; above: one more.
                const quint64 span = quint64(high) - quint64(low);
                // For example, the Integer range gives span 2^32−1 and needs bitsFor(2^32+2),
                // which is 33 bits. Two such fields need 66 bits, so the second pass uses the
                // ranges the records hold. SmallInt needs 17 bits. A column with no values uses
                // low and high 0.
                if (span > (quint64(1) << 62))
                    return false;
                p.low = low;
                p.bits = bitsFor(span + 3);
            }
            total += p.bits;
        }
        if (total <= 64)
            break;
        if (pass == 1)
            return false;
    }

    const std::size_t n = ix.order.size();
    // With two fields the first part sits above the second part's bits.
    const int shift = covered == 2 ? parts[1].bits : 0;
    ix.exact.resize(n);
    for (std::size_t k = 0; k < covered; ++k) {
        const IndexState::ExactPart& p = parts[k];
        const Column& c = columns[std::size_t(ix.cols[k])];
        const int at = k == 0 ? shift : 0;
        const bool text = c.type == FieldType::Text;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t slot = std::size_t(ix.order[i]);
            const quint64 part = text            ? p.rankOf[c.ids[slot]]
                                 : c.nulls[slot] ? 0
                                                 : 2 + (quint64(c.ints[slot]) - quint64(p.low));
            const quint64 value = exactFlip(ix, p, part) << at;
            ix.exact[i] = k == 0 ? value : ix.exact[i] | value;
        }
    }
    constexpr std::size_t Fanout = IndexState::ExactFanout;
    ix.exactLevels.clear();
    // Each level samples every Fanout-th entry of the level below, until a level has at most
    // Fanout entries.
    for (const RecordVector<quint64>* below = &ix.exact; below->size() > Fanout;) {
        RecordVector<quint64> level((below->size() + Fanout - 1) / Fanout);
        for (std::size_t j = 0; j < level.size(); ++j)
            level[j] = (*below)[j * Fanout];
        ix.exactLevels.push_back(std::move(level));
        below = &ix.exactLevels.back();
    }
    ix.exactParts = std::move(parts);
    ix.exactMade = true;
    return true;
}

// Ranks each text in the column's value list, in order under the index's case rule, including
// values no live record holds. Distinct values get odd ranks 1, 3, 5 and so on, leaving the even
// codes between them for searched values the list lacks. Case-insensitively, "a", "b" and "B" rank
// 1, 3 and 3. bitsFor(3+1) gives 3 bits, and code 7 stands above every value.
inline void ClientDataSet::Private::rankValues(const IndexState& ix, const Column& c,
                                               IndexState::ExactPart& p)
{
    p.sorted.resize(c.values.size());
    for (std::size_t id = 0; id < c.values.size(); ++id)
        p.sorted[id] = std::uint32_t(id);
    std::sort(p.sorted.begin(), p.sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int r = compareText(c.values[a], c.values[b], ix.cs);
        return r ? r < 0 : a < b;
    });
    p.rankOf.assign(c.values.size(), 0);
    quint32 rank = 1;
    for (std::size_t j = 0; j < p.sorted.size(); ++j) {
        if (j > 0 && compareText(c.values[p.sorted[j - 1]], c.values[p.sorted[j]], ix.cs) != 0)
            rank += 2;
        p.rankOf[p.sorted[j]] = rank;
    }
    p.bits = bitsFor(quint64(rank) + 1);
}

// Gives the exact code of a search value and whether some record could hold it. Text in the list
// takes its rank. Text not in the list takes the even code just below the next ranked value, or
// the top code when above all. Numbers below the range take 1 and numbers above it take the top
// code. For example, with low 10, high 14 and 3 bits, 10 gives 2, 14 gives 6, and 15 gives 7,
// which is not held.
inline quint64 ClientDataSet::Private::exactPartOf(IndexState& ix, std::size_t k, const Cell& cell,
                                                   bool onlyHeld, bool& held)
{
    const IndexState::ExactPart& p = ix.exactParts[k];
    Column& c = columns[std::size_t(ix.cols[k])];
    quint64 part;
    held = true;
    if (c.type == FieldType::Text) {
        const std::uint32_t id = c.find(cell.s);
        if ((id || cell.s.isEmpty()) && id < p.rankOf.size()) {
            part = p.rankOf[id];
        } else if (onlyHeld && ix.cs == Qt::CaseSensitive) {
            held = false;
            return 0;
        } else {
            // Not in the list as it stands (or, in a case-insensitive index, perhaps in
            // another case): its place among the ranked values.
            const auto it = std::lower_bound(
                p.sorted.begin(), p.sorted.end(), cell.s,
                [&](std::uint32_t id, const QString& s) { return compareText(c.values[id], s, ix.cs) < 0; });
            if (it != p.sorted.end() && compareText(c.values[*it], cell.s, ix.cs) == 0) {
                part = p.rankOf[*it];
            } else {
                held = false;
                part = it == p.sorted.end() ? (quint64(1) << p.bits) - 1 : p.rankOf[*it] - 1;
            }
        }
    } else if (cell.null) {
        part = 0;
    } else if (cell.i < p.low) {
        part = 1;
        held = false;
    } else {
        const quint64 offset = quint64(cell.i) - quint64(p.low);
        const quint64 top = (quint64(1) << p.bits) - 1;
        part = offset >= top - 2 ? top : 2 + offset;
        held = part != top;
    }
    return exactFlip(ix, p, part);
}

// Searches with exact keys when they apply and returns true with the result, or returns false so
// the caller uses the packed search. The exact keys are built only after enough searches, and a
// failed build is remembered, so it is not retried. When onlyHeld is set and a value is not held,
// no record matches: the row is -1 and the search still succeeds.
inline bool ClientDataSet::Private::exactSearch(IndexState& ix, const std::vector<Cell>& key, bool onlyHeld,
                                                KeySearch& out)
{
    const std::size_t covered = exactCovered(ix);
    if (key.empty() || key.size() > covered)
        return false;
    if (!ix.exactMade) {
        if (ix.exactUnfit || ++ix.exactSearches < ix.exactWanted(ix.order.size()))
            return false;
        if (!makeExact(ix)) {
            ix.exactUnfit = true;
            return false;
        }
    }
    ++ix.exactServed;
    quint64 target = 0;
    quint64 mask = 0;
    for (std::size_t k = 0; k < key.size(); ++k) {
        bool held = true;
        const quint64 part = exactPartOf(ix, k, key[k], onlyHeld, held);
        if (!held && onlyHeld) {
            out.row = -1;
            out.exact = false;
            return true;
        }
        const int shift = k == 0 && covered == 2 ? ix.exactParts[1].bits : 0;
        target |= part << shift;
        // Only the given parts are compared. When only the first of two fields is given, the
        // target has zeros below it, so counting the keys below the target finds the first row
        // with that first part.
        mask |= ((quint64(1) << ix.exactParts[k].bits) - 1) << shift;
    }
    const std::size_t n = ix.exact.size();
    constexpr std::size_t Fanout = IndexState::ExactFanout;
    // From the top level down: where the first key not below the target is in a level
    // bounds the run of the level below to count in (keys before the run are below it,
    // the key after it is not).
    std::size_t at = 0;
    for (std::size_t l = ix.exactLevels.size() + 1; l-- > 0;) {
        const RecordVector<quint64>& level = l == 0 ? ix.exact : ix.exactLevels[l - 1];
        const bool top = l == ix.exactLevels.size();
        const std::size_t from = top ? 0 : (at == 0 ? 0 : (at - 1) * Fanout + 1);
        const std::size_t to = top ? level.size() : std::min(at * Fanout, level.size());
#if defined(__GNUC__) || defined(__clang__)
        if (l == 0 && from < to) // the record's slot is read next: fetch it meanwhile
            __builtin_prefetch(ix.order.data() + from);
#endif
        std::size_t below = 0;
        // A run holds at most Fanout entries, so counting every entry below the target replaces a
        // binary search.
        for (std::size_t j = from; j < to; ++j)
            below += level[j] < target;
        at = from + below;
    }
    out.row = int(at);
    // A match needs only the given parts to be equal.
    out.exact = at < n && (ix.exact[at] & mask) == target;
    return true;
}

// Brings an index's order up to date before it is read. It first checks an order taken from a
// file, then sorts the whole table for an unbuilt index, and otherwise merges the pending records
// into the order.
void ClientDataSet::Private::completeIndex(IndexState& ix)
{
    if (ix.built && !ix.verified) {
        ix.verified = true;
        ix.changed();
        // The keys are dropped so inOrder packs from the records themselves.
        ix.keys.clear();
        ix.built = inOrder(ix);
    }
    if (!ix.built) {
        // A rebuild starts from every live record, so the pending list is already included and is
        // cleared.
        ix.order = fileOrder.toSlots();
        sortSlots(ix, ix.order);
        ix.pending.clear();
        computeKeys(ix);
        ix.built = true;
        return;
    }
    if (ix.pending.empty())
        return;
    sortSlots(ix, ix.pending);
    // With an empty order, the sorted pending records are the whole order.
    if (ix.order.empty()) {
        ix.order.swap(ix.pending);
        computeKeys(ix);
    } else if (ix.pending.size() <= 8) {
        // A few records (one post between two reads, as under a grid): a shift each is
        // cheaper than a merge over the whole order.
        for (int slot : ix.pending) {
            const bool keyed = hasKeys(ix);
            const std::size_t at = positionOf(ix, slot);
            ix.order.insert(ix.order.begin() + std::ptrdiff_t(at), slot);
            if (keyed)
                ix.keys.insert(ix.keys.begin() + std::ptrdiff_t(at), packSlot(ix, slot));
        }
        ix.changed();
    } else {
        // The merge compares packed keys and keeps keys for every row of the result, so the
        // existing rows need keys first.
        ensureKeys(ix);
        const std::size_t n = ix.order.size();
        const std::size_t m = ix.pending.size();
        RecordVector<quint64> pendingKeys(m);
        for (std::size_t j = 0; j < m; ++j)
            pendingKeys[j] = packSlot(ix, ix.pending[j]);
        Slots order(n + m);
        RecordVector<quint64> keys(n + m);
        std::size_t i = 0, j = 0, out = 0;
        while (i < n && j < m) {
            const quint64 a = pendingKeys[j];
            const quint64 b = ix.keys[i];
            const int c = packedOrder(ix, a, b, allParts(ix));
            // On equal packed keys the full compare decides which record goes first.
            const bool pendingFirst = c ? c < 0 : less(ix, ix.pending[j], ix.order[i]);
            if (pendingFirst) {
                order[out] = ix.pending[j];
                keys[out++] = a;
                ++j;
            } else {
                order[out] = ix.order[i];
                keys[out++] = b;
                ++i;
            }
        }
        for (; i < n; ++i, ++out) {
            order[out] = ix.order[i];
            keys[out] = ix.keys[i];
        }
        for (; j < m; ++j, ++out) {
            order[out] = ix.pending[j];
            keys[out] = pendingKeys[j];
        }
        ix.order.swap(order);
        ix.keys.swap(keys);
        ix.changed();
    }
    ix.pending.clear();
}

// Keeps an index current after a record is added. The hash counts are updated even for an unbuilt
// index, which is sorted when it is next read. A record that sorts after the last row of a
// verified order with nothing pending is appended at once. Any other record waits in the pending
// list.
void ClientDataSet::Private::indexAdd(IndexState& ix, int slot)
{
    if (ix.hashBuilt)
        ++ix.hashes[hashSlot(ix, slot)];
    if (!ix.built)
        return;
    if (ix.verified && ix.pending.empty()) {
        if (hasKeys(ix)) {
            const quint64 sk = packSlot(ix, slot);
            if (ix.order.empty() || lessAt(ix, ix.order.size() - 1, slot, sk)) {
                ix.order.push_back(slot);
                ix.keys.push_back(sk);
                ix.changed();
                return;
            }
        } else if (less(ix, ix.order.back(), slot)) {
            ix.order.push_back(slot);
            ix.changed();
            return;
        }
    }
    ix.pending.push_back(slot);
    // Many records out of order and nobody reading (a bulk append): one sort of the whole
    // table on the next read costs less than keeping the order meanwhile.
    if (ix.pending.size() > 4096 && ix.pending.size() > ix.order.size() / 4) {
        ix.built = false;
        ix.order.clear();
        ix.keys.clear();
        ix.pending.clear();
        ix.changed();
    }
}

// Removes a record from an index while its old values are still stored. The hash count is lowered,
// and removed at zero. Pending records are merged first, so the search sees the whole order.
void ClientDataSet::Private::indexRemove(IndexState& ix, int slot)
{
    if (ix.hashBuilt) {
        auto it = ix.hashes.find(hashSlot(ix, slot));
        if (it != ix.hashes.end() && --it->second <= 0)
            ix.hashes.erase(it);
    }
    if (!ix.built)
        return;
    ensureBuilt(ix);
    const bool keyed = hasKeys(ix);
    const std::size_t at = positionOf(ix, slot);
    if (at < ix.order.size() && ix.order[at] == slot) {
        ix.order.erase(ix.order.begin() + std::ptrdiff_t(at));
        if (keyed)
            ix.keys.erase(ix.keys.begin() + std::ptrdiff_t(at));
        ix.changed();
    } else {
        ix.built = false; // cannot happen while the order is sorted; rebuild to stay correct
    }
}

// Puts a record back after its values changed; the hash of its new key is counted.
void ClientDataSet::Private::indexReinsert(IndexState& ix, int slot)
{
    if (ix.hashBuilt)
        ++ix.hashes[hashSlot(ix, slot)];
    if (!ix.built)
        return;
    ensureBuilt(ix);
    const bool keyed = hasKeys(ix);
    const std::size_t at = positionOf(ix, slot);
    ix.order.insert(ix.order.begin() + std::ptrdiff_t(at), slot);
    if (keyed)
        ix.keys.insert(ix.keys.begin() + std::ptrdiff_t(at), packSlot(ix, slot));
    ix.changed();
}

// In a sorted order equal keys are adjacent, so comparing each row with the one before finds every
// duplicate. Packed keys settle differing keys, and only rows that could be equal go to the full
// compare. Returns true when two rows share a key.
bool ClientDataSet::Private::hasDuplicateKeys(IndexState& ix)
{
    ensureBuilt(ix);
    const quint64 mask = allParts(ix);
    quint64 before = 0;
    return !walkPacked(ix, [&](std::size_t r, quint64 key) {
        const bool twice = r > 0 && packedOrder(ix, before, key, mask) == 0 &&
                           compareKeys(ix, ix.order[r - 1], ix.order[r]) == 0;
        before = key;
        return !twice;
    });
}

// Throws when the buffer's key is already held in a unique index. A key whose hash is not counted
// cannot be held, so most checks stop there. On a hash hit the order is searched, and every record
// with the same key counts except the one being edited.
void ClientDataSet::Private::checkUnique()
{
    for (IndexState& ix : indexes) {
        if (!ix.unique)
            continue;
        const std::vector<Cell> key = keyOfBuffer(ix);
        ensureHashes(ix);
        const auto h = ix.hashes.find(hashKey(ix, key));
        if (h == ix.hashes.end() || h->second <= 0)
            continue;
        ensureBuilt(ix);
        for (std::size_t at = positionOfKey(ix, key);
             at < ix.order.size() && compareWithKey(ix, ix.order[at], key) == 0; ++at)
            if (!(state == State::Edit && ix.order[at] == editSlot))
                fail(QStringLiteral("Key violation."));
    }
}

// Gives the row of slot in v, or -1. With an active index, v is searched in that index's order, by
// packed keys when v is the index's own order with valid keys. Without an active index the search
// is linear.
int ClientDataSet::Private::locate(const Slots& v, int slot)
{
    if (activeIndex >= 0) {
        const IndexState& ix = indexes[std::size_t(activeIndex)];
        if (&v == &ix.order && ix.keys.size() == v.size()) {
            const std::size_t at = lowerBoundSlot(ix, slot);
            return at < v.size() && v[at] == slot ? int(at) : -1;
        }
        auto it =
            std::lower_bound(v.begin(), v.end(), slot, [this, &ix](int a, int b) { return less(ix, a, b); });
        if (it != v.end() && *it == slot)
            return int(it - v.begin());
        return -1;
    }
    auto it = std::find(v.begin(), v.end(), slot);
    return it == v.end() ? -1 : int(it - v.begin());
}

// Turns index definitions into index states, resolving field names to columns. An unknown field,
// or an index without fields, throws. Primary indexes count as unique.
std::vector<IndexState> ClientDataSet::Private::makeIndexes(const std::vector<IndexDef>& defs) const
{
    std::vector<IndexState> out;
    for (const IndexDef& def : defs) {
        IndexState ix;
        ix.def = def;
        for (const QString& name : def.fields) {
            const int col = columnOfName(name);
            if (col < 0)
                fail(QStringLiteral("Field '%1' not found").arg(name));
            ix.cols.push_back(col);
        }
        if (ix.cols.empty())
            fail(QStringLiteral("Index '%1' has no fields").arg(def.name));
        ix.descending = def.options & IndexDescending;
        ix.unique = def.options & (IndexUnique | IndexPrimary);
        ix.cs = (def.options & IndexCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // With no records yet, an empty order counts as built.
        ix.built = true;
        out.push_back(std::move(ix));
    }
    return out;
}

// Gives the first index whose name matches ignoring case, or -1.
inline int ClientDataSet::Private::findIndex(const QString& name) const
{
    for (std::size_t i = 0; i < indexes.size(); ++i)
        if (indexes[i].def.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Finds the first row whose key is not before the given values, and whether that row matches them.
// Values beyond the index's fields are ignored. When the rows shown are the index's own order,
// exact keys are tried first, then the packed search. Other row sets, such as a range, are
// searched by comparing records.
inline KeySearch ClientDataSet::Private::searchKey(const QVariantList& keyValues, bool onlyExact)
{
    if (activeIndex < 0)
        fail(QStringLiteral("No index currently active"));
    IndexState& ix = indexes[std::size_t(activeIndex)];
    std::vector<Cell> key;
    for (qsizetype k = 0; k < keyValues.size() && std::size_t(k) < ix.cols.size(); ++k)
        key.push_back(toCell(columnDef(ix.cols[std::size_t(k)]), keyValues[k]));
    const Slots& v = rows();
    std::size_t at;
    if (&v == &ix.order) {
        KeySearch result;
        if (exactSearch(ix, key, onlyExact, result))
            return result;
        at = positionOfKey(ix, key);
    } else {
        at = std::size_t(
            std::lower_bound(v.begin(), v.end(), 0,
                             [this, &ix, &key](int slot, int) { return compareWithKey(ix, slot, key) < 0; }) -
            v.begin());
    }
    KeySearch result;
    result.row = int(at);
    // A match needs only the given fields to be equal.
    result.exact = at < v.size() && compareWithKey(ix, v[at], key) == 0;
    return result;
}

// ============================================================================================
// Indexes and searching

QString ClientDataSet::indexName() const
{
    return d->indexName;
}

// While inactive, only the name is stored for the next open. An unknown name throws before
// anything changes. The name is stored even when it selects the index already active, for example
// when it differs only in case.
void ClientDataSet::setIndexName(const QString& name)
{
    if (!d->active) {
        d->indexName = name;
        return;
    }
    int index = -1;
    if (!name.isEmpty()) {
        index = d->findIndex(name);
        if (index < 0)
            fail(QStringLiteral("Index '%1' not found").arg(name));
    }
    d->checkBrowseMode();
    d->indexName = name;
    if (index == d->activeIndex)
        return;
    d->activeIndex = index;
    d->rangeValid = false;
    // curRow is cleared before row() is called, so the row is not taken from the old order.
    d->curRow = -1;
    d->row();
    d->notifyLayout();
}

// While active, this gives the active index's fields. Otherwise it gives the fields of the
// definition that indexName names.
QStringList ClientDataSet::indexFieldNames() const
{
    if (d->active) {
        if (d->activeIndex < 0)
            return {};
        return d->indexes[std::size_t(d->activeIndex)].def.fields;
    }
    for (const IndexDef& def : d->indexDefs)
        if (!d->indexName.isEmpty() && def.name.compare(d->indexName, Qt::CaseInsensitive) == 0)
            return def.fields;
    return {};
}

// Moves to the first record whose key matches exactly. Without a match it returns false and the
// cursor stays where it was.
bool ClientDataSet::findKey(const QVariantList& keyValues)
{
    d->checkActive();
    d->checkBrowseMode();
    const KeySearch found = d->searchKey(keyValues, true);
    if (!found.exact)
        return false;
    d->moveTo(found.row, false, false);
    d->afterScroll();
    return true;
}

// The nearest row can be one past the last, when the values sort after every record, so it is
// clamped: with 10 rows, row 10 becomes 9. An empty table does not move.
void ClientDataSet::findNearest(const QVariantList& keyValues)
{
    d->checkActive();
    d->checkBrowseMode();
    const KeySearch found = d->searchKey(keyValues, false);
    const int count = int(d->rows().size());
    if (count == 0)
        return;
    d->moveTo(std::min(found.row, count - 1), false, false);
    d->afterScroll();
}

} // namespace vl
