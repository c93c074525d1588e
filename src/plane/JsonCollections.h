#pragma once
// Lets a document whose top level is an array be read and written as a record: the list is the
// one member "Items" of a wrapper object. Used for the asset-bundle catalogue; plane files are not
// wrapped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Record.h"

namespace sw {

template <class T>
struct JsonCollectionWrapper {
  std::vector<T> Items;
  SW_RECORD(Items)
};

namespace JsonCollections {

// `{"Items":` + json + `}`: turns the text of a top-level array into the text of a wrapper record.
inline std::string MakeCollectionParsable(std::string_view json) {
  std::string out;
  out.reserve(json.size() + 10);
  out += "{\"Items\":";
  out += json;
  out += '}';
  return out;
}

// Reads a wrapper record's text (see MakeCollectionParsable) and returns its list. `what` names the
// source in error messages. Throws RecordError for text that is not such a record.
template <class T>
std::vector<T> FromJson(std::string_view json, const std::string& what = "collection") {
  return ReadRecord<JsonCollectionWrapper<T>>(json, what).Items;
}

// Writes the list as a wrapper record, compact or indented.
template <class T>
std::string ToJson(const std::vector<T>& list, bool prettyPrint = false) {
  JsonCollectionWrapper<T> wrapper;
  wrapper.Items = list;
  return WriteRecord(wrapper, prettyPrint);
}

}  // namespace JsonCollections
}  // namespace sw
