// Natural Earth's short names (as the 10 m atlas carries them) -> the long name the kit uses,
// the three-letter code, the sub-region and, where the sub-region does not say it, the continent.
// One country a line: short|long|a3|sub[|continent]; a long name left empty is the short name.
export const SUB = {
  SA: 'Southern Asia', EA: 'Eastern Asia', SEA: 'South-Eastern Asia', WA: 'Western Asia', CA: 'Central Asia',
  NAF: 'Northern Africa', WAF: 'Western Africa', MAF: 'Middle Africa', EAF: 'Eastern Africa', SAF: 'Southern Africa',
  NE: 'Northern Europe', WE: 'Western Europe', SE: 'Southern Europe', EE: 'Eastern Europe',
  NAM: 'Northern America', CAM: 'Central America', CAR: 'Caribbean', SAM: 'South America',
  ANZ: 'Australia and New Zealand', MEL: 'Melanesia', MIC: 'Micronesia', POL: 'Polynesia',
  ANT: 'Antarctica', SEV: 'Seven seas (open ocean)',
};
export const CONTINENT_OF = {
  SA: 'Asia', EA: 'Asia', SEA: 'Asia', WA: 'Asia', CA: 'Asia',
  NAF: 'Africa', WAF: 'Africa', MAF: 'Africa', EAF: 'Africa', SAF: 'Africa',
  NE: 'Europe', WE: 'Europe', SE: 'Europe', EE: 'Europe',
  NAM: 'North America', CAM: 'North America', CAR: 'North America', SAM: 'South America',
  ANZ: 'Oceania', MEL: 'Oceania', MIC: 'Oceania', POL: 'Oceania', ANT: 'Antarctica', SEV: 'Seven seas (open ocean)',
};
const SEV = 'Seven seas (open ocean)';
export const TABLE = `
Indonesia||IDN|SEA
Malaysia||MYS|SEA
Chile||CHL|SAM
Bolivia||BOL|SAM
Peru||PER|SAM
Argentina||ARG|SAM
Dhekelia|Dhekelia Sovereign Base Area|ESB|WA
Cyprus||CYP|WA
India||IND|SA
China||CHN|EA
Israel||ISR|WA
Palestine||PSX|WA
Lebanon||LBN|WA
Ethiopia||ETH|EAF
S. Sudan|South Sudan|SDS|EAF
Somalia||SOM|EAF
Kenya||KEN|EAF
Pakistan||PAK|SA
Malawi||MWI|EAF
Tanzania|United Republic of Tanzania|TZA|EAF
Syria||SYR|WA
Somaliland||SOL|EAF
France||FRA|WE
Suriname||SUR|SAM
Guyana||GUY|SAM
South Korea||KOR|EA
North Korea||PRK|EA
Morocco||MAR|NAF
W. Sahara|Western Sahara|SAH|NAF
Costa Rica||CRI|CAM
Nicaragua||NIC|CAM
Congo|Republic of the Congo|COG|MAF
Dem. Rep. Congo|Democratic Republic of the Congo|COD|MAF
Bhutan||BTN|SA
Ukraine||UKR|EE
Belarus||BLR|EE
Namibia||NAM|SAF
South Africa||ZAF|SAF
St-Martin|Saint Martin|MAF|CAR
Sint Maarten||SXM|CAR
Oman||OMN|WA
Uzbekistan||UZB|CA
Kazakhstan||KAZ|CA
Tajikistan||TJK|CA
Lithuania||LTU|NE
Brazil||BRA|SAM
Uruguay||URY|SAM
Mongolia||MNG|EA
Russia||RUS|EE
Czechia||CZE|EE
Germany||DEU|WE
Estonia||EST|NE
Latvia||LVA|NE
Norway||NOR|NE
Sweden||SWE|NE
Finland||FIN|NE
Vietnam||VNM|SEA
Cambodia||KHM|SEA
Luxembourg||LUX|WE
United Arab Emirates||ARE|WA
Belgium||BEL|WE
Georgia||GEO|WA
Macedonia|North Macedonia|MKD|SE
Albania||ALB|SE
Azerbaijan||AZE|WA
Kosovo||KOS|SE
Turkey||TUR|WA
Spain||ESP|SE
Laos||LAO|SEA
Kyrgyzstan||KGZ|CA
Armenia||ARM|WA
Denmark||DNK|NE
Libya||LBY|NAF
Tunisia||TUN|NAF
Romania||ROU|EE
Hungary||HUN|EE
Slovakia||SVK|EE
Poland||POL|EE
Ireland||IRL|NE
United Kingdom||GBR|NE
Greece||GRC|SE
Zambia||ZMB|EAF
Sierra Leone||SLE|WAF
Guinea||GIN|WAF
Liberia||LBR|WAF
Central African Rep.|Central African Republic|CAF|MAF
Sudan||SDN|NAF
Djibouti||DJI|EAF
Eritrea||ERI|EAF
Austria||AUT|WE
Iraq||IRQ|WA
Italy||ITA|SE
Switzerland||CHE|WE
Iran||IRN|SA
Netherlands||NLD|WE
Liechtenstein||LIE|WE
Côte d'Ivoire|Ivory Coast|CIV|WAF
Serbia|Republic of Serbia|SRB|SE
Mali||MLI|WAF
Senegal||SEN|WAF
Nigeria||NGA|WAF
Benin||BEN|WAF
Angola||AGO|MAF
Croatia||HRV|SE
Slovenia||SVN|SE
Qatar||QAT|WA
Saudi Arabia||SAU|WA
Botswana||BWA|SAF
Zimbabwe||ZWE|EAF
Bulgaria||BGR|EE
Thailand||THA|SEA
San Marino||SMR|SE
Haiti||HTI|CAR
Dominican Rep.|Dominican Republic|DOM|CAR
Chad||TCD|MAF
Kuwait||KWT|WA
El Salvador||SLV|CAM
Guatemala||GTM|CAM
Timor-Leste|East Timor|TLS|SEA
Brunei||BRN|SEA
Monaco||MCO|WE
Algeria||DZA|NAF
Mozambique||MOZ|EAF
eSwatini||SWZ|SAF
Burundi||BDI|EAF
Rwanda||RWA|EAF
Myanmar||MMR|SEA
Bangladesh||BGD|SA
Andorra||AND|SE
Afghanistan||AFG|SA
Montenegro||MNE|SE
Bosnia and Herz.|Bosnia and Herzegovina|BIH|SE
Uganda||UGA|EAF
USNB Guantanamo Bay||USG|CAR
Cuba||CUB|CAR
Honduras||HND|CAM
Ecuador||ECU|SAM
Colombia||COL|SAM
Paraguay||PRY|SAM
Portugal||PRT|SE
Moldova||MDA|EE
Turkmenistan||TKM|CA
Jordan||JOR|WA
Nepal||NPL|SA
Lesotho||LSO|SAF
Cameroon||CMR|MAF
Gabon||GAB|MAF
Niger||NER|WAF
Burkina Faso||BFA|WAF
Togo||TGO|WAF
Ghana||GHA|WAF
Guinea-Bissau||GNB|WAF
Gibraltar||GIB|SE
United States of America||USA|NAM
Canada||CAN|NAM
Mexico||MEX|CAM
Belize||BLZ|CAM
Panama||PAN|CAM
Venezuela||VEN|SAM
Papua New Guinea||PNG|MEL
Egypt||EGY|NAF
Yemen||YEM|WA
Mauritania||MRT|WAF
Eq. Guinea|Equatorial Guinea|GNQ|MAF
Gambia||GMB|WAF
Hong Kong|Hong Kong S.A.R.|HKG|EA
Vatican||VAT|SE
N. Cyprus|Northern Cyprus|CYN|WA
Cyprus U.N. Buffer Zone|Cyprus No Mans Area|CNM|WA
Siachen Glacier||KAS|SA
Baikonur|Baikonur Cosmodrome|KAB|CA
Akrotiri|Akrotiri Sovereign Base Area|WSB|WA
Antarctica||ATA|ANT
Australia||AUS|ANZ
Greenland||GRL|NAM
Fiji||FJI|MEL
New Zealand||NZL|ANZ
New Caledonia||NCL|MEL
Madagascar||MDG|EAF
Philippines||PHL|SEA
Sri Lanka||LKA|SA
Curaçao||CUW|CAR
Aruba||ABW|CAR
Bahamas|The Bahamas|BHS|CAR
Turks and Caicos Is.|Turks and Caicos Islands|TCA|CAR
Taiwan||TWN|EA
Japan||JPN|EA
St. Pierre and Miquelon|Saint Pierre and Miquelon|SPM|NAM
Iceland||ISL|NE
Pitcairn Is.|Pitcairn Islands|PCN|POL
Fr. Polynesia|French Polynesia|PYF|POL
Fr. S. Antarctic Lands|French Southern and Antarctic Lands|ATF|SEV
Seychelles||SYC|EAF|${SEV}
Kiribati||KIR|MIC
Marshall Is.|Marshall Islands|MHL|MIC
Trinidad and Tobago||TTO|CAR
Grenada||GRD|CAR
St. Vin. and Gren.|Saint Vincent and the Grenadines|VCT|CAR
Barbados||BRB|CAR
Saint Lucia||LCA|CAR
Dominica||DMA|CAR
U.S. Minor Outlying Is.|United States Minor Outlying Islands|UMI|MIC
Montserrat||MSR|CAR
Antigua and Barb.|Antigua and Barbuda|ATG|CAR
St. Kitts and Nevis|Saint Kitts and Nevis|KNA|CAR
U.S. Virgin Is.|United States Virgin Islands|VIR|CAR
St-Barthélemy|Saint Barthelemy|BLM|CAR
Puerto Rico||PRI|CAR
Anguilla||AIA|CAR
British Virgin Is.|British Virgin Islands|VGB|CAR
Jamaica||JAM|CAR
Cayman Is.|Cayman Islands|CYM|CAR
Bermuda||BMU|NAM
Heard I. and McDonald Is.|Heard Island and McDonald Islands|HMD|SEV
Saint Helena||SHN|WAF|${SEV}
Mauritius||MUS|EAF|${SEV}
Comoros||COM|EAF
São Tomé and Principe|Sao Tome and Principe|STP|MAF
Cabo Verde|Cape Verde|CPV|WAF
Malta||MLT|SE
Jersey||JEY|NE
Guernsey||GGY|NE
Isle of Man||IMN|NE
Åland|Aland|ALD|NE
Faeroe Is.|Faroe Islands|FRO|NE
Indian Ocean Ter.|Indian Ocean Territories|IOA|ANZ
Br. Indian Ocean Ter.|British Indian Ocean Territory|IOT|EAF|${SEV}
Singapore||SGP|SEA
Norfolk Island||NFK|ANZ
Cook Is.|Cook Islands|COK|POL
Tonga||TON|POL
Wallis and Futuna Is.|Wallis and Futuna|WLF|POL
Samoa||WSM|POL
Solomon Is.|Solomon Islands|SLB|MEL
Tuvalu||TUV|POL
Maldives||MDV|SA|${SEV}
Nauru||NRU|MIC
Micronesia|Federated States of Micronesia|FSM|MIC
S. Geo. and the Is.|South Georgia and the Islands|SGS|SAM|${SEV}
Falkland Is.|Falkland Islands|FLK|SAM
Vanuatu||VUT|MEL
Niue||NIU|POL
American Samoa||ASM|POL
Palau||PLW|MIC
Guam||GUM|MIC
N. Mariana Is.|Northern Mariana Islands|MNP|MIC
Bahrain||BHR|WA
Coral Sea Is.|Coral Sea Islands|CSI|ANZ
Spratly Is.|Spratly Islands|PGA|SEA
Clipperton I.|Clipperton Island|CLP|NAM
Macao|Macao S.A.R|MAC|EA
Ashmore and Cartier Is.|Ashmore and Cartier Islands|ATC|ANZ
Bajo Nuevo Bank|Bajo Nuevo Bank (Petrel Is.)|BJN|CAR
Serranilla Bank||SER|CAR
Scarborough Reef||SCR|SEA
`;
