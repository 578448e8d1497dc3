#pragma once

// Names of the SQL functions that RegisterJetFunctions adds and the translated statements call.
namespace JetSqlFunction {

// jet_dttext(seconds): the date/time's text, "HH:MM:SS" or "dd/MM/yyyy HH:MM:SS"; NULL stays NULL.
inline constexpr char DateTimeText[] = "jet_dttext";

// jet_datetime(text): the seconds a clock text denotes; NULL for NULL or a text that is no date/time.
inline constexpr char DateTime[] = "jet_datetime";

// jet_like(text, pattern): '%' any run, '_' one character, case-insensitive with Unicode lower-casing.
inline constexpr char Like[] = "jet_like";

} // namespace JetSqlFunction
