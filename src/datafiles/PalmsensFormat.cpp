// PalmSens session file: one JSON document, usually UTF-16 little-endian with a byte-order mark
// and without line ends. A data set ("DataSet") holds arrays ("Values") told apart by their unit
// type: "PalmSens.Units.Hertz" for the frequency, "...ZRe" for Z' and "...ZIm" for -Z'' (the
// session stores the negated imaginary part, as its phase and capacitance arrays show), each a
// list of {"V": value} objects. A measurement may hold its own data set and a list of spectra
// ("EISDataList") with the same sweep, and a multi-channel or multi-scan measurement nests its
// scans deeper still; so the spectra are the innermost data sets: an object's own data set is
// read only when nothing inside it holds a spectrum, and each sweep is read once. Key names are
// matched without regard to case (older versions write "measurements", "dataset", "v").
//
// The document is read as a stream of events, never as a tree: a session of tens of megabytes
// takes little more memory than its numbers. Each open container costs a frame of bounded size
// (keys are kept only as long as the ones looked for), and a document nested deeper than any
// session is refused, so that time and memory grow with the file, not with the square of its depth.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <string>

#include "core/Messages.h"
#include "datafiles/SpectrumFormats.h"

namespace norvane {

namespace {

using nlohmann::json;

/// The type names of the session's objects; pretty-printed files have blanks around the colon.
constexpr std::string_view SessionType = "palmsens.";
constexpr std::size_t SignatureSpan = 500;
/// Description strings kept of an object (titles, serial numbers); longer ones are cut.
constexpr std::size_t MaxKeptString = 200;
/// Keys are looked at only to compare them with the session's own short names; a longer key is
/// kept as one that matches none of them.
constexpr std::size_t MaxKeptKey = 32;
constexpr char UnmatchedKey = '\x01';
/// Sessions nest a dozen levels; a document nested deeper is no session.
constexpr std::size_t MaxSessionDepth = 512;

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view jsonText(const TextLines& t)
{
    std::string_view text = TrimBlanks(t.text);
    // Some writers put a second byte-order mark or blanks after the document.
    const std::size_t close = text.rfind('}');
    return close == std::string_view::npos ? std::string_view{} : text.substr(0, close + 1);
}

bool recognize(const TextLines& t)
{
    const std::string_view text = TrimBlanks(t.text);
    return text.starts_with('{') && lower(text.substr(0, SignatureSpan)).find(SessionType) != std::string::npos;
}

enum class Quantity { other, frequency, real, negImag };

Quantity quantityOf(const std::string& unitType, const std::string& description)
{
    std::string type = lower(unitType);
    if (type.empty() && !description.empty())
        type = lower(description) == "frequency" ? "palmsens.units.hertz" : "palmsens.units." + lower(description);
    if (type == "palmsens.units.hertz") return Quantity::frequency;
    if (type == "palmsens.units.zre") return Quantity::real;
    if (type == "palmsens.units.zim") return Quantity::negImag;
    return Quantity::other;
}

/// One open object or array of the document, with what has been gathered inside it.
struct Frame {
    bool object = false;
    /// The key this container, or the array it is an element of, stands under in its object
    /// (lower case).
    std::string key;
    /// How many arrays lie between this container and that key: 0 for the container under the
    /// key itself, 1 for an element of an array under it, and so on.
    std::size_t arrayDepth = 0;
    /// The key of the value that comes next (objects).
    std::string nextKey;
    /// Spectra found inside, in document order, other than the object's own data set.
    std::vector<Spectrum> inner;
    /// The spectrum of the object's own "DataSet".
    std::optional<Spectrum> own;
    std::string title, serial, innerTitle;
    // An element of a data set's "Values": its unit, description and numbers.
    std::string unitType, description;
    std::vector<double> numbers;
    bool numbersBad = false;
    // A data set: the arrays of the three quantities.
    std::optional<std::vector<double>> freq, re, negIm;
    // An element of "DataValues": its number.
    std::optional<double> v;

    /// Made ready for the next container at this depth; the buffers keep their memory.
    void reset(bool isObject)
    {
        object = isObject;
        key.clear();
        arrayDepth = 0;
        nextKey.clear();
        inner.clear();
        own.reset();
        title.clear();
        serial.clear();
        innerTitle.clear();
        unitType.clear();
        description.clear();
        numbers.clear();
        numbersBad = false;
        freq.reset();
        re.reset();
        negIm.reset();
        v.reset();
    }
};

class SessionReader : public json::json_sax_t {
public:
    bool null() override { return value(std::nullopt); }
    bool boolean(bool) override { return value(std::nullopt); }
    bool number_integer(number_integer_t x) override { return value(static_cast<double>(x)); }
    bool number_unsigned(number_unsigned_t x) override { return value(static_cast<double>(x)); }
    bool number_float(number_float_t x, const string_t&) override { return value(static_cast<double>(x)); }
    bool binary(binary_t&) override { return value(std::nullopt); }
    bool string(string_t& text) override
    {
        if (m_depth > 0 && top().object) {
            Frame& f = top();
            const std::string& k = f.nextKey;
            const std::string kept = text.substr(0, MaxKeptString);
            if (k == "title")
                f.title = kept;
            else if (k == "deviceserial")
                f.serial = kept;
            else if (k == "type" && f.arrayDepth == 0 && f.key == "unit" && m_depth >= 2)
                below(1).unitType = kept;
            else if (k == "description")
                f.description = kept;
        }
        return value(std::nullopt);
    }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override
    {
        std::string& next = top().nextKey;
        if (k.size() > MaxKeptKey) {
            next.assign(1, UnmatchedKey);
            return true;
        }
        next.assign(k);
        for (char& c : next) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        m_parseError = true;
        return false;
    }

    bool parseError() const { return m_parseError; }
    bool tooDeep() const { return m_tooDeep; }
    bool sawMeasurements() const { return m_sawMeasurements; }
    SpectrumFile& file() { return m_file; }

private:
    Frame& top() { return m_stack[m_depth - 1]; }
    /// The container `n` levels below the innermost one.
    Frame& below(std::size_t n) { return m_stack[m_depth - 1 - n]; }
    /// An element of the array that stands under `name`.
    static bool elementOf(const Frame& f, std::string_view name) { return f.arrayDepth == 1 && f.key == name; }

    /// A scalar in the current container.
    bool value(std::optional<double> x)
    {
        if (m_depth == 0) return true;
        Frame& f = top();
        if (f.object && f.nextKey == "v") f.v = x;
        // Plain numbers in a list of values count as well as {"V": value} objects.
        if (!f.object && f.arrayDepth == 0 && f.key == "datavalues" && m_depth >= 2) {
            Frame& element = below(1);
            if (x)
                element.numbers.push_back(*x);
            else
                element.numbersBad = true;
        }
        return true;
    }

    bool open(bool object)
    {
        if (m_depth == MaxSessionDepth) {
            m_tooDeep = true;
            return false;
        }
        if (m_depth == m_stack.size()) m_stack.emplace_back();
        Frame& f = m_stack[m_depth];
        f.reset(object);
        if (m_depth > 0) {
            const Frame& parent = top();
            if (parent.object) {
                f.key = parent.nextKey;
            } else {
                f.key = parent.key;
                f.arrayDepth = parent.arrayDepth + 1;
            }
        }
        if (m_depth == 1 && !object && f.arrayDepth == 0 && f.key == "measurements") m_sawMeasurements = true;
        ++m_depth;
        return true;
    }

    bool close()
    {
        Frame& done = top();
        --m_depth;
        if (m_depth == 0) return true;
        Frame& parent = top();
        if (elementOf(done, "datavalues")) {
            closeNumber(done);
        } else if (elementOf(done, "values") && done.object) {
            closeArray(done);
        } else if (done.arrayDepth == 0 && done.key == "dataset" && done.object) {
            closeDataSet(done, parent);
        } else if (m_depth == 1 && done.arrayDepth == 0 && done.key == "measurements") {
            for (Spectrum& s : done.inner) m_file.spectra.push_back(std::move(s));
        } else {
            closeContainer(done, parent);
        }
        return true;
    }

    /// {"V": value}: its number goes to the array of the Values element around it.
    void closeNumber(Frame& done)
    {
        if (m_depth < 2) return;
        Frame& element = below(1);
        if (done.v)
            element.numbers.push_back(*done.v);
        else
            element.numbersBad = true;
    }

    /// An element of a data set's Values: the first array of each quantity counts.
    void closeArray(Frame& done)
    {
        if (m_depth < 2) return;
        Frame& set = below(1);
        std::optional<std::vector<double>>* slot = nullptr;
        switch (quantityOf(done.unitType, done.description)) {
        case Quantity::frequency: slot = &set.freq; break;
        case Quantity::real: slot = &set.re; break;
        case Quantity::negImag: slot = &set.negIm; break;
        case Quantity::other: break;
        }
        if (slot && !*slot && !done.numbersBad) *slot = std::move(done.numbers);
    }

    /// A data set with the three arrays, of one length, is the spectrum of the object it is in.
    static void closeDataSet(Frame& done, Frame& parent)
    {
        if (done.freq && done.re && done.negIm && done.freq->size() == done.re->size() &&
            done.freq->size() == done.negIm->size() && !done.freq->empty()) {
            Spectrum s;
            s.freq = std::move(*done.freq);
            s.zre = std::move(*done.re);
            s.zim = std::move(*done.negIm);
            for (double& im : s.zim) im = -im;
            parent.own = std::move(s);
        }
        appendInner(parent, done);
    }

    /// The innermost spectra stand; an object's own data set only when nothing inside it held one.
    void closeContainer(Frame& done, Frame& parent)
    {
        if (done.object && done.inner.empty() && done.own) {
            done.inner.push_back(std::move(*done.own));
            done.innerTitle = done.title;
        }
        if (done.object && elementOf(done, "measurements") && !done.inner.empty() && !m_infoSet) {
            m_file.info = {InfoLine(done.title),
                           InfoLine(done.innerTitle),
                           InfoLine(done.serial),
                           {},
                           std::string(msg::PalmsensFileInfo)};
            m_infoSet = true;
        }
        appendInner(parent, done);
    }

    static void appendInner(Frame& parent, Frame& done)
    {
        if (done.inner.empty()) return;
        if (parent.innerTitle.empty()) parent.innerTitle = done.innerTitle;
        for (Spectrum& s : done.inner) parent.inner.push_back(std::move(s));
    }

    /// The open containers are m_stack[0 .. m_depth); frames above are kept for reuse.
    std::vector<Frame> m_stack;
    std::size_t m_depth = 0;
    SpectrumFile m_file;
    bool m_parseError = false;
    bool m_tooDeep = false;
    bool m_sawMeasurements = false;
    bool m_infoSet = false;
};

SpectrumRead read(const TextLines& t)
{
    const std::string_view text = jsonText(t);
    SessionReader reader;
    const bool parsed = json::sax_parse(text.begin(), text.end(), &reader);
    if (reader.tooDeep()) return Refusal(0, 0, msg::SessionTooDeep(MaxSessionDepth));
    if (!parsed || reader.parseError()) return Refusal(0, 0, std::string(msg::SessionNotJson));
    if (!reader.sawMeasurements()) return Refusal(0, 0, std::string(msg::SessionNoMeasurements));
    SpectrumRead r;
    r.file = std::move(reader.file());
    if (r.file.spectra.empty()) return Refusal(0, 0, std::string(msg::SessionNoSpectrum));
    return r;
}

}  // namespace

const SpectrumFormat PalmsensFormat{DataFormat::palmsens, recognize, read};

}  // namespace norvane
