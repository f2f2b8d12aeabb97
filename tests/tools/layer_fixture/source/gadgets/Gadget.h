#pragma once
// In a folder the table does not place.
