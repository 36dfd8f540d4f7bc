// Reads CSV text back into rows of fields, as RFC 4180 writes them, for checking the report's tables.
#pragma once

#include <string>
#include <vector>

using csv_row = std::vector<std::string>;

// The rows of a CSV text (without a byte-order mark). Fields in double quotes may hold commas,
// doubled quotes and line breaks; every row must end with CR LF. False when the text breaks
// those rules.
inline bool read_csv(const std::string& text, std::vector<csv_row>* rows)
{
    rows->clear();
    csv_row row;
    std::string field;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (i++;; i++) {
                if (i >= text.size())
                    return false;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"')
                        i++;
                    else
                        break;
                }
                field += text[i];
            }
            i++;
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n' && text[i] != '"')
                field += text[i++];
        }
        if (i < text.size() && text[i] == ',') {
            row.push_back(field);
            field.clear();
            i++;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            row.push_back(field);
            field.clear();
            rows->push_back(row);
            row.clear();
            i += 2;
        } else {
            return false;
        }
    }
    return row.empty() && field.empty();
}
