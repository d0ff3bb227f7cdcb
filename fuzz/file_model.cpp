/*
 * Works out from raw bytes what a load should come up with, without calling the program's own
 * reader. Both models go the same way: split_words() cuts the bytes, whole_number() takes the
 * leading count and fits_cell() tests the words that become cells or names. The first rule that
 * fails returns the model with whole still false, and its cells or names stay empty. saved_form()
 * goes the other way, from values to bytes.
 */
#include "file_model.h"

#include <climits>
#include <iterator>

namespace {

bool whitespace(uint8_t byte)
{
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

}  // namespace

std::vector<std::string> split_words(const uint8_t* data, std::size_t size)
{
    std::size_t count = 0;  // first, for one allocation
    // A word starts at a byte that is not whitespace and is either first or follows whitespace, so
    // "3 1\r\n" counts 2.
    for (std::size_t i = 0; i < size; i++)
        count += !whitespace(data[i]) && (i == 0 || whitespace(data[i - 1]));
    std::vector<std::string> words;
    words.reserve(count);
    std::size_t i = 0;
    while (i < size) {
        while (i < size && whitespace(data[i]))
            i++;
        std::size_t start = i;
        while (i < size && !whitespace(data[i]))
            i++;
        // Whitespace at the end of the data leaves start equal to i, and no empty word is added.
        // The length is passed along, so a NUL inside a word is kept.
        if (i > start)
            words.emplace_back(reinterpret_cast<const char*>(data + start), i - start);
    }
    return words;
}

bool whole_number(const std::string& word, int* value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    // An empty word or a sign alone is not a number.
    if (i == word.size())
        return false;
    long long magnitude = 0;
    for (; i < word.size(); i++) {
        if (word[i] < '0' || word[i] > '9')
            return false;
        magnitude = magnitude * 10 + (word[i] - '0');
        // The limit is one above INT_MAX so that -2147483648 gets through; 2147483648 without the
        // minus is refused by the range test below. Testing after each digit keeps magnitude from
        // overflowing, however long the word is.
        if (magnitude > 1LL + INT_MAX)
            return false;
    }
    long long number = negative ? -magnitude : magnitude;
    if (number < INT_MIN || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

bool starts_with_bom(const uint8_t* data, std::size_t size)
{
    return size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
}

// The capacity leaves out the terminator: the models pass 99 and 499.
bool fits_cell(const std::string& word, std::size_t capacity)
{
    return word.size() <= capacity && word.find('\0') == std::string::npos;
}

document_model model_document(const uint8_t* data, std::size_t size)
{
    document_model model{false, false, 0, {}};
    std::vector<std::string> words = split_words(data, size);
    int count = 0;
    if (starts_with_bom(data, size) || words.empty() || !whole_number(words[0], &count)
        || count < 0)
        return model;
    if (words.size() == 1) {
        model.whole = true;
        return model;
    }
    if (!whole_number(words[1], &model.theme))
        return model;
    // Set before the rows are tested, so has_theme can be true in a model that is not whole.
    model.has_theme = true;
    std::size_t cells = words.size() - 2;
    // With a count of 2, six cells pass, seven fail the remainder and nine are a row too many.
    // Fewer rows than counted are accepted.
    if (cells % 3 != 0 || cells / 3 > static_cast<std::size_t>(count))
        return model;
    for (std::size_t i = 0; i < cells; i++)
        if (!fits_cell(words[2 + i], i % 3 == 0 ? 99 : 499))
            return model;
    model.cells.assign(
        std::make_move_iterator(words.begin() + 2), std::make_move_iterator(words.end()));
    model.whole = true;
    return model;
}

list_model model_list(const uint8_t* data, std::size_t size)
{
    list_model model{false, {}};
    std::vector<std::string> words = split_words(data, size);
    int count = 0;
    // The order matters: words is known not to be empty before words[0] is read and 1 is
    // subtracted, and count is not negative when it is cast.
    if (starts_with_bom(data, size) || words.empty() || !whole_number(words[0], &count) || count < 0
        || words.size() - 1 > static_cast<std::size_t>(count))
        return model;
    for (std::size_t i = 1; i < words.size(); i++)
        if (!fits_cell(words[i], 99))
            return model;
    model.names.assign(
        std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    model.whole = true;
    return model;
}

// The values "0" and "2" become "0\r\n2\r\n"; no values give an empty string.
std::string saved_form(const std::vector<std::string>& values)
{
    std::string bytes;
    for (const std::string& value : values)
        bytes += value + "\r\n";
    return bytes;
}
