/*
 * Holds vertices with optional parallel arrays of normals, colours and texture coordinates, and
 * derives bounds, normals, triangles and line segments from them. Replace sets the common arrays
 * together and then refreshes the bound; NiLinesData builds on it and adds its connection flags.
 * Replace, KeepVerticesOnly and CalculateNormals end with MarkAsChanged to record the change.
 * Strips and lines are stored compactly and expanded into index lists on request.
 */
#include "engine/NiGeometryData.h"

#include "engine/NiLinesData.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiTriStripsData.h"

NI_IMPLEMENT_RTTI(NiGeometryData, NiObject)
NI_IMPLEMENT_RTTI(NiTriBasedGeomData, NiGeometryData)
NI_IMPLEMENT_RTTI(NiTriShapeData, NiTriBasedGeomData)
NI_IMPLEMENT_DATA_CLONE(NiTriShapeData, NiObject)
NI_IMPLEMENT_RTTI(NiTriStripsData, NiTriBasedGeomData)
NI_IMPLEMENT_DATA_CLONE(NiTriStripsData, NiObject)
NI_IMPLEMENT_RTTI(NiLinesData, NiGeometryData)
NI_IMPLEMENT_DATA_CLONE(NiLinesData, NiObject)

const NiPoint2* NiGeometryData::GetTextureSet(unsigned set) const {
    size_t n = m_vertices.size();
    // Sets lie back to back, n entries each. With 4 vertices, set 1 needs at least 8 entries and
    // starts at entry 4; a set that is not fully there gives null.
    if (set >= m_textureSets || m_textures.size() < (size_t(set) + 1) * n || n == 0) return nullptr;
    return m_textures.data() + size_t(set) * n;
}

void NiGeometryData::UpdateBound() {
    m_bound.ComputeFromData(m_vertices.size(), m_vertices.data());
}

// Replaces all the common arrays at once. A null vertex pointer still yields vertexCount default
// points, while other null pointers leave their arrays empty. Each non-null array must hold
// vertexCount entries, and textures that many for each set.
void NiGeometryData::Replace(uint16_t vertexCount, const Point3* vertices, const Point3* normals,
                             const NiColorA* colors, const NiPoint2* textures, unsigned textureSets) {
    size_t n = vertexCount;
    m_vertices.assign(vertices ? vertices : nullptr, vertices ? vertices + n : nullptr);
    if (!vertices) m_vertices.assign(n, Point3());
    if (normals) m_normals.assign(normals, normals + n); else m_normals.clear();
    if (colors) m_colors.assign(colors, colors + n); else m_colors.clear();
    if (textures && textureSets) {
        m_textures.assign(textures, textures + n * textureSets);
        m_textureSets = textureSets;
    } else {
        m_textures.clear();
        m_textureSets = 0;
    }
    // The bound is computed from m_vertices, so this has to follow their assignment.
    UpdateBound();
    MarkAsChanged();
}

// Clearing alone would keep the capacity, hence the shrink requests. Vertices and bound stay as
// they are, so no vertex bit is passed on.
void NiGeometryData::KeepVerticesOnly() {
    m_normals.clear();
    m_normals.shrink_to_fit();
    m_colors.clear();
    m_colors.shrink_to_fit();
    m_textures.clear();
    m_textures.shrink_to_fit();
    m_textureSets = 0;
    MarkAsChanged(NORMAL_MASK | COLOR_MASK | TEXTURE_MASK);
}

bool NiGeometryData::IsEqualTo(const NiObject* other) const {
    if (!NiObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiGeometryData*>(other);
    // The revision is left out, so equal contents match however often each side was changed.
    return m_vertices == o->m_vertices && m_normals == o->m_normals && m_colors == o->m_colors &&
           m_textures == o->m_textures && m_textureSets == o->m_textureSets && m_bound == o->m_bound &&
           m_dataFlags == o->m_dataFlags;
}

void NiGeometryData::GetViewerStrings(std::vector<std::string>& lines) const {
    NiObject::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiGeometryData"));
    lines.push_back(NiViewerLine("Vertices", (long long)m_vertices.size()));
    lines.push_back(NiViewerLine("Normals", !m_normals.empty()));
    lines.push_back(NiViewerLine("Colors", !m_colors.empty()));
    lines.push_back(NiViewerLine("Texture sets", (long long)m_textureSets));
    lines.push_back(NiViewerLine("Revision", (long long)m_revision));
}

// Sums the face normals at each corner and unitizes at the end. The cross product is as long as
// twice the triangle's area, so larger faces weigh more: legs of 2 and 3 at a right angle add a
// vector of length 6.
void NiTriShapeData::CalculateNormals() {
    size_t n = m_vertices.size();
    m_normals.assign(n, Point3());
    // Leftover indices that do not fill a triangle are ignored: 7 indices give two triangles.
    for (size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        uint16_t a = m_triangles[t], b = m_triangles[t + 1], c = m_triangles[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        Point3 face = (m_vertices[b] - m_vertices[a]).Cross(m_vertices[c] - m_vertices[a]);
        m_normals[a] += face;
        m_normals[b] += face;
        m_normals[c] += face;
    }
    for (Point3& p : m_normals) p.Unitize();
    MarkAsChanged(NORMAL_MASK);
}

// Returns the position in m_triangles, not the vertex index found there; dividing it by 3 gives
// the triangle. The result is -1 when all indices are in range.
long NiTriShapeData::FindBadIndex() const {
    for (size_t i = 0; i < m_triangles.size(); ++i)
        if (m_triangles[i] >= m_vertices.size()) return long(i);
    return -1;
}

bool NiTriShapeData::IsEqualTo(const NiObject* other) const {
    if (!NiGeometryData::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiTriShapeData*>(other);
    return m_triangles == o->m_triangles && m_matchGroups == o->m_matchGroups;
}

void NiTriShapeData::GetViewerStrings(std::vector<std::string>& lines) const {
    NiGeometryData::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiTriShapeData"));
    lines.push_back(NiViewerLine("Triangles", (long long)GetTriangleCount()));
}

// Strips of 5, 2 and 4 points count 3 + 0 + 2 = 5. Degenerate triangles are included, so
// BuildTriangleList can produce fewer.
unsigned NiTriStripsData::GetTriangleCount() const {
    unsigned count = 0;
    for (uint16_t len : m_stripLengths)
        if (len >= 3) count += len - 2u;
    return count;
}

// Here i counts across all strips. With lengths 5 and 4, i = 4 passes the first strip's 3
// triangles and becomes 1 with start 5, so the corners are points 6, 8 and 7. False means out of
// range or degenerate; in the degenerate case the outputs have still been written.
bool NiTriStripsData::GetTriangle(unsigned i, uint16_t& a, uint16_t& b, uint16_t& c) const {
    size_t start = 0;
    for (uint16_t len : m_stripLengths) {
        unsigned tris = len >= 3 ? len - 2u : 0u;
        if (i < tris) {
            size_t k = start + i;
            if (k + 2 >= m_points.size()) return false;
            a = m_points[k];
            // Winding alternates along a strip, so odd triangles swap two corners to face the same
            // way as even ones.
            if (i & 1) { b = m_points[k + 2]; c = m_points[k + 1]; }
            else { b = m_points[k + 1]; c = m_points[k + 2]; }
            return a != b && b != c && a != c;
        }
        i -= tris;
        start += len;
    }
    return false;
}

void NiTriStripsData::BuildTriangleList(std::vector<uint16_t>& out) const {
    out.clear();
    unsigned count = GetTriangleCount();
    out.reserve(size_t(count) * 3);
    size_t start = 0;
    for (uint16_t len : m_stripLengths) {
        // Testing the length first keeps len - 2u from wrapping round for very short strips.
        for (unsigned t = 0; len >= 3 && t < len - 2u; ++t) {
            size_t k = start + t;
            if (k + 2 >= m_points.size()) break;
            uint16_t a = m_points[k], b = m_points[k + 1], c = m_points[k + 2];
            if (a == b || b == c || a == c) continue;
            // Parity follows the position in the strip, so skipped degenerate triangles still
            // count towards it.
            if (t & 1) std::swap(b, c);
            out.push_back(a); out.push_back(b); out.push_back(c);
        }
        start += len;
    }
}

bool NiTriStripsData::IsEqualTo(const NiObject* other) const {
    if (!NiGeometryData::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiTriStripsData*>(other);
    return m_stripLengths == o->m_stripLengths && m_points == o->m_points;
}

NiLinesData::NiLinesData(uint16_t vertexCount, const Point3* vertices, const NiColorA* colors,
                         const bool* connect) {
    Replace(vertexCount, vertices, nullptr, colors);
    m_connect.resize(vertexCount);
    // Stored as exactly 0 or 1, so IsEqualTo can compare the flags directly.
    for (size_t i = 0; i < vertexCount; ++i) m_connect[i] = connect ? uint8_t(connect[i] ? 1 : 0) : 1;
}

// A set flag joins a vertex to the next one, and the last to the first. Three vertices with all
// flags set give 0-1, 1-2 and 2-0.
void NiLinesData::BuildSegmentList(std::vector<uint16_t>& out) const {
    out.clear();
    size_t n = m_vertices.size();
    for (size_t i = 0; i < n && i < m_connect.size(); ++i) {
        if (!m_connect[i]) continue;
        size_t j = i + 1 == n ? 0 : i + 1;
        // A lone vertex would wrap round to itself.
        if (j == i) continue;
        out.push_back(uint16_t(i));
        out.push_back(uint16_t(j));
    }
}

bool NiLinesData::IsEqualTo(const NiObject* other) const {
    return NiGeometryData::IsEqualTo(other) && static_cast<const NiLinesData*>(other)->m_connect == m_connect;
}
